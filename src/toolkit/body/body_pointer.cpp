// TBodyView and the pointer: hit tests, selecting by dragging (by character,
// by word after a double click, by line after a triple click) with the view
// scrolling while the pointer is past its edge, the middle button's paste of
// the primary selection, the wheel, drops and the context menu.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethod>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>

#include "toolkit/body/body_view.h"
#include "toolkit/qt_text.h"

namespace {

// How often the view scrolls while a drag is past its edge.
constexpr int kAutoScrollMs = 50;

}  // namespace

std::size_t TBodyView::PositionAt(QPointF point) {
  Configure();
  TLinePlace place = Top();
  qreal y = Margin() - topShift;
  for (;;) {
    const qreal height = layout.HeightOf(place);
    TLinePlace next = place;
    if (point.y() < y + height || !layout.NextLine(next)) {
      break;
    }
    y += height;
    place = next;
  }
  const TStretchLayout& laid = layout.At(place.stretch);
  return laid.PositionOf(laid.Line(place.line).xToCursor(point.x() - Margin()));
}

QRectF TBodyView::CursorRectAt(std::size_t position) {
  Configure();
  const TLinePlace target = layout.PlaceOf(position);
  const std::size_t targetStart = layout.StartOf(target);
  TLinePlace place = Top();
  qreal y = Margin() - topShift;
  if (targetStart < topPosition) {
    y = -layout.HeightOf(target);
  } else {
    bool found = false;
    while (y < 2 * viewport()->height()) {
      if (layout.StartOf(place) == targetStart) {
        found = true;
        break;
      }
      y += layout.HeightOf(place);
      if (!layout.NextLine(place)) {
        break;
      }
    }
    if (!found) {
      y = 2 * viewport()->height();
    }
  }
  const TStretchLayout& laid = layout.At(target.stretch);
  const QTextLine line = laid.Line(target.line);
  const int index = laid.PreeditIndex() >= 0 && position == editor.Cursor()
                        ? laid.PreeditIndex() + preeditCursor
                        : laid.IndexOf(position);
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
    if (!readOnly && QGuiApplication::clipboard()->supportsSelection()) {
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
  selecting = true;
  mousePoint = point;
  if (tripleClick) {
    grain = TGrain::Line;
    grainAnchor = editor.Body().LineAround(position);
    SelectRange(grainAnchor.first, grainAnchor.second);
    return;
  }
  grain = TGrain::Character;
  MoveCursor(position, event->modifiers() & Qt::ShiftModifier);
}

void TBodyView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  afterDoubleClick = true;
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
    MoveCursor(position, true);
    return;
  }
  std::pair<std::size_t, std::size_t> unit{position, position};
  if (grain == TGrain::Word) {
    unit = WordAt(position);
  } else {
    unit = editor.Body().LineAround(position);
  }
  if (unit.first < grainAnchor.first) {
    SelectRange(grainAnchor.second, unit.first);
  } else {
    SelectRange(grainAnchor.first, std::max(unit.second, grainAnchor.second));
  }
}

void TBodyView::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting || !(event->buttons() & Qt::LeftButton)) {
    return;
  }
  mousePoint = event->position();
  const bool outside = mousePoint.y() < 0 || mousePoint.y() > viewport()->height();
  if (outside && !scrollTimer.isActive()) {
    scrollTimer.start(kAutoScrollMs, this);
  } else if (!outside) {
    scrollTimer.stop();
  }
  SelectByGrain(PositionAt(mousePoint));
}

void TBodyView::AutoScroll() {
  if (!selecting) {
    scrollTimer.stop();
    return;
  }
  const qreal height = viewport()->height();
  if (mousePoint.y() >= 0 && mousePoint.y() <= height) {
    scrollTimer.stop();
    return;
  }
  ScrollBy(mousePoint.y() < 0 ? -fontMetrics().lineSpacing() : fontMetrics().lineSpacing());
  SelectByGrain(PositionAt({mousePoint.x(), std::clamp<qreal>(mousePoint.y(), 0, height)}));
}

void TBodyView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    selecting = false;
    scrollTimer.stop();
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
    ScrollBy(-pixels.y());
  } else {
    const qreal lines = event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines();
    ScrollBy(-lines * fontMetrics().lineSpacing());
  }
  event->accept();
}

QMenu* TBodyView::ContextMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const auto add = [&](const std::u16string& words, QKeySequence::StandardKey key, bool enabled,
                       auto handler) {
    QAction* action = menu->addAction(ToQString(words), this, handler);
    action->setShortcut(key);
    action->setEnabled(enabled);
  };
  const bool selection = editor.HasSelection();
  if (!readOnly) {
    add(editWords.undo, QKeySequence::Undo, editor.CanUndo(), [this] { UndoOrRedo(false); });
    add(editWords.redo, QKeySequence::Redo, editor.CanRedo(), [this] { UndoOrRedo(true); });
    menu->addSeparator();
    add(editWords.cut, QKeySequence::Cut, selection, [this] { Cut(); });
  }
  add(editWords.copy, QKeySequence::Copy, selection, [this] { Copy(QClipboard::Clipboard); });
  if (!readOnly) {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    add(editWords.paste, QKeySequence::Paste, offered != nullptr && offered->hasText(),
        [this] { Paste(QClipboard::Clipboard, editor.Cursor()); });
    add(editWords.erase, QKeySequence::Delete, selection, [this] { EraseSelection(); });
  }
  menu->addSeparator();
  add(editWords.selectAll, QKeySequence::SelectAll, editor.Bytes().Size() > 0,
      [this] { SelectAll(); });
  return menu;
}

void TBodyView::contextMenuEvent(QContextMenuEvent* event) {
  ContextMenu()->popup(event->globalPos());
}

void TBodyView::dragEnterEvent(QDragEnterEvent* event) {
  if (readOnly || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void TBodyView::dragMoveEvent(QDragMoveEvent* event) {
  if (readOnly || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  dropPosition = PositionAt(event->position());
  dropShown = true;
  viewport()->update();
  event->acceptProposedAction();
}

void TBodyView::dragLeaveEvent(QDragLeaveEvent*) {
  dropShown = false;
  viewport()->update();
}

void TBodyView::dropEvent(QDropEvent* event) {
  dropShown = false;
  if (readOnly || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  const std::size_t position = PositionAt(event->position());
  const std::string bytes = BodyBytesOf(event->mimeData()->text());
  event->acceptProposedAction();
  Edit(position, position, bytes, TEditKind::Whole);
  setFocus(Qt::MouseFocusReason);
}
