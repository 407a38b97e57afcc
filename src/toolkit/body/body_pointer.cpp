// TBodyView and the pointer: hit tests, selecting by dragging (by character,
// by word after a double click, by line after a triple click) with the view
// scrolling while the pointer is past its edge, the faster the further, a
// press on the selection that may drag it, the middle button's paste of the
// primary selection, and the wheel.

#include <QApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "toolkit/body/body_view.h"
#include "toolkit/body/selection_board.h"

namespace {

// While a drag is past the view's edge the view scrolls a line at a time,
// more often the further the pointer is: as Qt's own text views pace it, by
// the square of the distance, and no less often than this at the nearest.
constexpr int kAutoScrollSlowestMs = 100;
constexpr qreal kAutoScrollNear = 7;

}  // namespace

std::size_t TBodyView::PositionAt(QPointF point) {
  const TLinePlace place = view.PlaceAtHeight(point.y() - Margin());
  const TStretchLayout& laid = layout.At(place.stretch);
  return laid.PositionIn(place.line, laid.Line(place.line).xToCursor(point.x() - Margin()));
}

// A line above the view is reported just above it, one far below at twice
// the view's height.
QRectF TBodyView::CursorRectAt(std::size_t position) const {
  const TLinePlace target = layout.PlaceOf(position);
  const std::optional<qreal> shown = view.HeightOfLine(target, 2 * viewport()->height() - Margin());
  const qreal y = shown ? Margin() + *shown : -layout.HeightOf(target);
  const TStretchLayout& laid = layout.At(target.stretch);
  const QTextLine line = laid.Line(target.line);
  const int index = laid.PreeditIndex() >= 0 && position == editor.Cursor()
                        ? laid.PreeditIndex() + preeditCursor
                        : laid.UnitIn(target.line, position);
  return {Margin() + line.cursorToX(index), y, 1, line.height()};
}

void TBodyView::mousePressEvent(QMouseEvent* event) {
  // A click keeps what was being composed, where it was composed, as text
  // fields do, before the cursor goes where the click is.
  if (!preedit.isEmpty()) {
    QGuiApplication::inputMethod()->commit();
  }
  const QPointF point = event->position();
  if (event->button() == Qt::MiddleButton) {
    if (!readOnly && TSelectionBoard::Current().Supported()) {
      Paste(QClipboard::Selection, PositionAt(point));
    }
    return;
  }
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const std::size_t position = PositionAt(point);
  // By the events' own times, so that a busy moment between them does not
  // turn a quick third click into a first one.
  const bool tripleClick =
      afterDoubleClick &&
      event->timestamp() - doubleClickTime <
          static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
      (point - doubleClickPoint).manhattanLength() <
          QGuiApplication::styleHints()->startDragDistance();
  afterDoubleClick = false;
  mayDrag = false;
  mousePoint = point;
  if (tripleClick) {
    selecting = true;
    grain = TGrain::Line;
    grainAnchor = editor.Body().ParagraphAround(position);
    SelectRange(grainAnchor.first, grainAnchor.second);
    return;
  }
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  if (!extend && OnSelection(point, position)) {
    mayDrag = true;
    dragPoint = point;
    return;
  }
  selecting = true;
  grain = TGrain::Character;
  MoveCursor(position, extend);
}

void TBodyView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  afterDoubleClick = true;
  mayDrag = false;
  doubleClickTime = event->timestamp();
  doubleClickPoint = event->position();
  selecting = true;
  grain = TGrain::Word;
  grainAnchor = WordAt(PositionAt(event->position()));
  SelectRange(grainAnchor.first, grainAnchor.second);
}

// The selection from where the press was to the unit of text under the
// pointer, whole words or lines after a double or triple click.
void TBodyView::SelectByGrain(std::size_t position) {
  if (grain == TGrain::Character) {
    ChangeSelection(editor.Anchor(), position, false);
    return;
  }
  std::pair<std::size_t, std::size_t> unit{position, position};
  if (grain == TGrain::Word) {
    unit = WordAt(position);
  } else {
    unit = editor.Body().ParagraphAround(position);
  }
  if (unit.first < grainAnchor.first) {
    ChangeSelection(grainAnchor.second, unit.first, false);
  } else {
    ChangeSelection(grainAnchor.first, std::max(unit.second, grainAnchor.second), false);
  }
}

void TBodyView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    return;
  }
  if (mayDrag) {
    if ((event->position() - dragPoint).manhattanLength() > QApplication::startDragDistance()) {
      mayDrag = false;
      StartDrag();
    }
    return;
  }
  if (!selecting) {
    return;
  }
  mousePoint = event->position();
  const int interval = AutoScrollInterval();
  if (interval < 0) {
    scrollTimer.stop();
  } else if (!scrollTimer.isActive()) {
    scrollTimer.start(interval, this);
  }
  SelectByGrain(PositionAt(mousePoint));
}

// How long until the next line scrolls, for the pointer where it is; -1
// inside the view.
int TBodyView::AutoScrollInterval() const {
  const qreal height = viewport()->height();
  const qreal past = mousePoint.y() < 0 ? -mousePoint.y() : mousePoint.y() - height;
  if (past <= 0) {
    return -1;
  }
  const qreal near = kAutoScrollNear / std::max(past, kAutoScrollNear);
  return std::max(1, static_cast<int>(kAutoScrollSlowestMs * near * near));
}

void TBodyView::AutoScroll() {
  const int interval = AutoScrollInterval();
  if (!selecting || interval < 0) {
    scrollTimer.stop();
    return;
  }
  scrollTimer.start(interval, this);
  ScrollLines(mousePoint.y() < 0 ? -1 : 1);
  const qreal height = viewport()->height();
  SelectByGrain(PositionAt({mousePoint.x(), std::clamp<qreal>(mousePoint.y(), 0, height)}));
}

void TBodyView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  selecting = false;
  scrollTimer.stop();
  // A press on the selection that dragged nothing is a click.
  if (mayDrag) {
    mayDrag = false;
    MoveCursor(PositionAt(dragPoint), false);
  }
}

void TBodyView::wheelEvent(QWheelEvent* event) {
  if (ZoomByWheel(event)) {
    event->accept();
    return;
  }
  if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
    event->ignore();
    return;
  }
  const QPoint pixels = event->pixelDelta();
  if (!pixels.isNull()) {
    wheelRest = 0;
    ScrollBy(-pixels.y());
  } else {
    ScrollByWheel(event->angleDelta());
  }
  event->accept();
}

// By whole lines, as a text view's scroll bar steps, and at most a page at a
// turn; a turn of less than a line adds up with the next in its direction.
void TBodyView::ScrollByWheel(QPoint angle) {
  const qreal lines = -angle.y() / 120.0 * QApplication::wheelScrollLines();
  if (lines * wheelRest < 0) {
    wheelRest = 0;
  }
  wheelRest += lines;
  const qreal whole = std::trunc(wheelRest);
  wheelRest -= whole;
  const int page = verticalScrollBar()->pageStep();
  ScrollLines(std::clamp(static_cast<int>(whole), -page, page));
}
