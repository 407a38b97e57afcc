// TBodyView's zoom: Ctrl+Plus, Ctrl+Minus and Ctrl with the wheel change the
// body's font a point at a step, as QPlainTextEdit's zoom does, between 4 and
// 72 points, in both modes; Ctrl+0 gives back the window's font. Only the
// body's font changes: the window and its other controls keep their sizes.

#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>

#include "toolkit/body/body_commands.h"
#include "toolkit/body/body_view.h"

namespace {

constexpr qreal kSmallestPoints = 4;
constexpr qreal kLargestPoints = 72;
constexpr qreal kPointsPerInch = 72;

}  // namespace

void TBodyView::ZoomByCommand(TBodyCommand command) {
  if (command == TBodyCommand::ZoomReset) {
    // A font that sets nothing takes everything from the window again.
    setFont(QFont());
    EnsureCursorVisible();
    return;
  }
  Zoom(command == TBodyCommand::ZoomIn ? 1 : -1);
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
