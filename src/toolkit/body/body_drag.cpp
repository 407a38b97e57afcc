// TBodyView and drag and drop: the selection dragged from a press on it, out
// to other programs as plain text or within the body, where it moves, or with
// Ctrl copies, its own bytes; and text from elsewhere dropped under the
// pointer.

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

#include "text/byte_transfer.h"
#include "toolkit/body/body_view.h"
#include "toolkit/body/display_text.h"
#include "toolkit/readable_text.h"

// On the selection, and on its characters rather than in the empty room
// after a line's end, where a press starts a selection as anywhere else.
bool TBodyView::OnSelection(QPointF point, std::size_t position) {
  if (!editor.HasSelection() || position < editor.SelectionStart() ||
      position > editor.SelectionEnd()) {
    return false;
  }
  const QRectF caret = CursorRectAt(position);
  if (point.y() < caret.top() || point.y() >= caret.bottom()) {
    return false;
  }
  const TLinePlace place = layout.PlaceOf(position);
  const QRectF text = layout.At(place.stretch).Line(place.line).naturalTextRect();
  const qreal x = point.x() - Margin();
  return x >= text.left() && x <= text.right();
}

void TBodyView::StartDrag() {
  const std::size_t from = editor.SelectionStart();
  const std::size_t to = editor.SelectionEnd();
  const unsigned long revision = editor.Revision();
  auto* offered = new QMimeData;
  offered->setText(ReadableRange(from, to));
  const QPointer<QDrag> drag = new QDrag(this);
  drag->setMimeData(offered);
  const Qt::DropActions actions = readOnly ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
  const Qt::DropAction preferred = readOnly ? Qt::CopyAction : Qt::MoveAction;
  outgoing = offered;
  droppedHere = false;
  const QPointer<TBodyView> alive(this);
  Qt::DropAction action = Qt::IgnoreAction;
  if (runDrag) {
    action = runDrag(*drag, actions, preferred);
    delete drag;
  } else {
    action = drag->exec(actions, preferred);
  }
  if (!alive) {
    return;
  }
  outgoing = nullptr;
  // Text moved out to another program leaves the body; a drop here has
  // already moved it.
  if (action == Qt::MoveAction && !droppedHere && !readOnly && editor.Revision() == revision) {
    Edit(from, to, {}, TEditKind::Whole);
  }
}

// The drop of the drag this body runs brings the very data it offered.
bool TBodyView::IsOwnDrag(const QDropEvent* event) const {
  return outgoing != nullptr && event->mimeData() == outgoing;
}

void TBodyView::DropOwnText(QDropEvent* event) {
  const std::size_t from = editor.SelectionStart();
  const std::size_t to = editor.SelectionEnd();
  const std::size_t at = PositionAt(event->position());
  const bool copy = event->dropAction() == Qt::CopyAction;
  // Onto the selection itself nothing happens, a copy as well as a move.
  if (at > from && at < to) {
    event->ignore();
    return;
  }
  const TTransfer transfer =
      copy ? CopyBytes(editor.Bytes(), from, to, at) : MoveBytes(editor.Bytes(), from, to, at);
  if (!transfer.Changes()) {
    event->ignore();
    return;
  }
  event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
  droppedHere = true;
  Edit(transfer.from, transfer.to, transfer.bytes, TEditKind::Whole);
  SelectRange(transfer.start, transfer.end);
  setFocus(Qt::MouseFocusReason);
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
  viewport()->update();
  if (readOnly || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  if (IsOwnDrag(event)) {
    DropOwnText(event);
    return;
  }
  const std::size_t position = PositionAt(event->position());
  const std::string bytes = BodyBytesOf(event->mimeData()->text());
  event->acceptProposedAction();
  Edit(position, position, bytes, TEditKind::Whole);
  setFocus(Qt::MouseFocusReason);
}
