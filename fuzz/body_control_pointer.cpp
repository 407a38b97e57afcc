// The driver's mouse and wheel: clicks, double and triple clicks and drags
// at points inside the view and past its edges, and the wheel in notches and
// in pixels, with Ctrl to zoom. None of them edits, except the middle
// button's paste of the primary selection where the platform has one.

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QWheelEvent>

#include "body_control_driver.h"
#include "toolkit/body/body_view.h"

namespace {

// A point byte as viewport pixels, a little past every edge too.
qreal Coordinate(int value) {
  return 2.0 * value - 20;
}

enum class TGesture { Click, ShiftClick, DoubleClick, TripleClick, Drag, WordDrag, MiddleClick };
constexpr int kGestures = 7;

}  // namespace

TExpected TControlDriver::Mouse(const TStep& step) {
  QWidget* viewport = view->viewport();
  const QPointF at(Coordinate(step.first), Coordinate(step.second));
  const QPointF to(Coordinate(step.third), Coordinate(step.fourth));
  const auto send = [&](QEvent::Type type, QPointF point, Qt::MouseButton button,
                        Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, point, viewport->mapToGlobal(point), button, held, modifiers);
    event.setTimestamp(Tick(20));
    Send(viewport, event);
  };
  const auto click = [&](QPointF point, Qt::KeyboardModifiers modifiers) {
    send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
    send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers);
  };
  const auto doubleClick = [&](QPointF point) {
    click(point, Qt::NoModifier);
    send(QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  };
  const auto drag = [&](QPointF from, QPointF target) {
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, (from + target) / 2, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  };
  TExpected expected;
  switch (static_cast<TGesture>(step.choice % kGestures)) {
    case TGesture::Click:
      click(at, Qt::NoModifier);
      break;
    case TGesture::ShiftClick:
      click(at, Qt::ShiftModifier);
      break;
    case TGesture::DoubleClick:
      doubleClick(at);
      break;
    case TGesture::TripleClick:
      doubleClick(at);
      click(at, Qt::NoModifier);
      break;
    case TGesture::Drag:
      drag(at, to);
      break;
    case TGesture::WordDrag:
      doubleClick(at);
      send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      break;
    case TGesture::MiddleClick:
      // A paste of another program's text at the point: where, the model does not know.
      if (!view->IsReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
        expected = Touching(TEffect::Within, 0, view->Editor().Bytes().Size());
      }
      send(QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
      send(QEvent::MouseButtonRelease, at, Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
      break;
  }
  return expected;
}

TExpected TControlDriver::Wheel(const TStep& step) {
  const bool pixels = (step.modifiers & 1) != 0;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  if ((step.modifiers & 2) != 0) {
    modifiers |= Qt::ControlModifier;
  }
  if ((step.modifiers & 4) != 0) {
    modifiers |= Qt::ShiftModifier;
  }
  const QPoint pixelDelta = pixels ? QPoint(0, 3 * step.first) : QPoint();
  const QPoint angleDelta(0, 30 * step.first);
  const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
  QWheelEvent event(at, view->viewport()->mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  Send(view->viewport(), event);
  return {};
}
