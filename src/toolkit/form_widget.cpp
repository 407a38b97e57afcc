// TFormWidget: the form's top-level QWidget and its application-wide key filter.

#include "toolkit/form_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include "toolkit/desktop_identity.h"
#include "toolkit/form.h"
#include "toolkit/key_map.h"

namespace {

// A plain top-level QWidget tells a screen reader it is a filler; a form is a
// window, with its caption as its name.
QAccessibleInterface* FormAccessible(const QString&, QObject* object) {
  auto* formWidget = dynamic_cast<TFormWidget*>(object);
  return formWidget != nullptr ? new QAccessibleWidget(formWidget, QAccessible::Window) : nullptr;
}

}  // namespace

TFormWidget::TFormWidget(TForm& owner) : QWidget(nullptr), form(owner) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(FormAccessible);
    return true;
  }();
  static_cast<void>(factoryInstalled);
  qApp->installEventFilter(this);
}

TFormWidget::~TFormWidget() {
  qApp->removeEventFilter(this);
}

bool TFormWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Show:
      CheckFrame();
      break;
    case QEvent::Resize:
      CheckFrame();
      form.HandleResize();
      break;
    case QEvent::WindowActivate:
      CheckFrame();
      form.HandleActivate();
      break;
    case QEvent::Paint:
      if (!painted) {
        painted = true;
        // After this first painting has reached the screen.
        QTimer::singleShot(0, this, [] { SetWindowIcon(); });
      }
      break;
    case QEvent::WindowDeactivate:
      form.HandleDeactivate();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

// The window system reports the frame only once the window is mapped; the
// outer size set before that is kept by shrinking the client area to fit.
void TFormWidget::CheckFrame() {
  const QSize frame = frameGeometry().size() - size();
  if (frame == knownFrame) {
    return;
  }
  const QSize outer = size() + knownFrame;
  knownFrame = frame;
  form.HandleFrameChange(outer.width(), outer.height());
}

void TFormWidget::closeEvent(QCloseEvent* event) {
  form.HandleClose();
  QWidget::closeEvent(event);
}

bool TFormWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
    return false;
  }
  if (!watched->isWidgetType()) {
    return false;
  }
  auto* target = static_cast<QWidget*>(watched);
  if (target->window() != this) {
    return false;
  }
  return FilterKey(target, event);
}

bool TFormWidget::FilterKey(QWidget* target, QEvent* event) {
  // A key the focused widget ignores travels up to its parents; the form
  // looks at it once, on its first stop.
  QWidget* firstReceiver = focusWidget() != nullptr ? focusWidget() : this;
  if (target != firstReceiver) {
    return false;
  }
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const int code = VirtualKey(key);
  const bool pressed = event->type() == QEvent::KeyPress;
  if (code == 0 || (!pressed && key.isAutoRepeat())) {
    return false;
  }
  return form.HandleKey(code, ShiftStateOf(key), pressed);
}
