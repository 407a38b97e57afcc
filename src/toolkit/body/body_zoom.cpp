// TBodyView's zoom: Ctrl+Plus, Ctrl+Minus and Ctrl with the wheel change the
// body's font a point at a step, as QPlainTextEdit's zoom does, between 4 and
// 72 points, in both modes; Ctrl+0 gives back the window's font. Only the
// body's font changes: the window and its other controls keep their sizes.

#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>

#include "toolkit/body/body_view.h"

namespace {

constexpr qreal kSmallestPoints = 4;
constexpr qreal kLargestPoints = 72;
constexpr qreal kPointsPerInch = 72;

bool IsControl(const QKeyEvent* event, int key) {
  return event->key() == key &&
         (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::ControlModifier;
}

}  // namespace

bool TBodyView::ZoomByKey(QKeyEvent* event) {
  // Ctrl+= is Ctrl+Plus without the Shift that Plus takes on most keyboards.
  if (event == QKeySequence::ZoomIn || IsControl(event, Qt::Key_Plus) ||
      IsControl(event, Qt::Key_Equal)) {
    Zoom(1);
    return true;
  }
  if (event == QKeySequence::ZoomOut || IsControl(event, Qt::Key_Minus)) {
    Zoom(-1);
    return true;
  }
  if (IsControl(event, Qt::Key_0)) {
    // A font that sets nothing takes everything from the window again.
    setFont(QFont());
    EnsureCursorVisible();
    return true;
  }
  return false;
}

bool TBodyView::ZoomByWheel(QWheelEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) {
    return false;
  }
  const int turn = event->angleDelta().y();
  if (turn != 0) {
    Zoom(turn > 0 ? 1 : -1);
  }
  return true;
}

void TBodyView::Zoom(int steps) {
  QFont zoomed = font();
  // A font given in pixels is zoomed in points all the same.
  const qreal points = zoomed.pointSizeF() > 0
                           ? zoomed.pointSizeF()
                           : zoomed.pixelSize() * kPointsPerInch / logicalDpiY();
  const qreal next = std::clamp(points + steps, kSmallestPoints, kLargestPoints);
  if (next == points) {
    return;
  }
  zoomed.setPointSizeF(next);
  setFont(zoomed);
  EnsureCursorVisible();
}
