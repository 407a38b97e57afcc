// TBodyEditor: every change goes through Replace or the history, and each
// counts a revision.

#include "text/body_editor.h"

#include <algorithm>
#include <tuple>

void TBodyEditor::Reset(std::string bytes) {
  body = TBodyText(std::move(bytes));
  history = TEditHistory();
  cursor = anchor = 0;
  ++revision;
}

// Steps in the history hold byte offsets, which an insertion at 0 would shift, so none may survive
// it.
void TBodyEditor::Prepend(std::string_view bytes) {
  body.Insert(0, bytes);
  history = TEditHistory();
  cursor = anchor = 0;
  ++revision;
}

// The selection may run either way: cursor 3 and anchor 8 give the five bytes from 3.
std::string TBodyEditor::SelectedBytes() const {
  return Bytes().Slice(SelectionStart(), SelectionEnd() - SelectionStart());
}

std::size_t TBodyEditor::Clamped(std::size_t position) const {
  return std::min(position, Bytes().Size());
}

void TBodyEditor::MoveTo(std::size_t position, bool extend) {
  cursor = Clamped(position);
  if (!extend) {
    anchor = cursor;
  }
  history.Seal();
}

void TBodyEditor::Select(std::size_t anchorAt, std::size_t cursorAt) {
  anchor = OutOfLineBreak(Clamped(anchorAt));
  cursor = OutOfLineBreak(Clamped(cursorAt));
  history.Seal();
}

std::pair<std::size_t, std::size_t> TBodyEditor::ClampedRange(std::size_t from,
                                                              std::size_t to) const {
  from = Clamped(from);
  // The start is clamped first, so the bounds given to std::clamp are in order. In a text of 10
  // bytes, (12, 3) becomes (10, 10) and (7, 3) becomes (7, 7).
  return {from, std::clamp(to, from, Bytes().Size())};
}

// The bytes taken out are cut rather than copied: replacing most of a long
// body hands its storage to the undo step.
std::optional<TSharedBytes> TBodyEditor::Replace(std::size_t from, std::size_t to,
                                                 std::string_view bytes, TEditKind kind) {
  std::tie(from, to) = ClampedRange(from, to);
  // Tested after clamping, so an empty edit wholly past the end counts no revision either.
  if (from == to && bytes.empty()) {
    return std::nullopt;
  }
  TChange edit{from, body.Cut(from, to - from), std::string(bytes)};
  // Taken before the edit is moved into the history, which leaves nothing to return from it.
  TSharedBytes removed = edit.removed;
  body.Insert(from, bytes);
  history.Record(std::move(edit), kind == TEditKind::Typed);
  history.KeepWithin(Bytes().Size());
  // Replacing [2, 5) by four bytes puts the cursor at 6.
  cursor = anchor = from + bytes.size();
  StepOutOfLineBreak();
  ++revision;
  return removed;
}

std::optional<TSharedBytes> TBodyEditor::ReplaceSelection(std::string_view bytes, TEditKind kind) {
  return Replace(SelectionStart(), SelectionEnd(), bytes, kind);
}

bool TBodyEditor::Undo() {
  if (!history.CanUndo()) {
    return false;
  }
  // The history changes the body itself and gives back where the cursor goes.
  cursor = anchor = history.Undo(body);
  StepOutOfLineBreak();
  ++revision;
  return true;
}

bool TBodyEditor::Redo() {
  if (!history.CanRedo()) {
    return false;
  }
  cursor = anchor = history.Redo(body);
  StepOutOfLineBreak();
  ++revision;
  return true;
}

std::size_t TBodyEditor::OutOfLineBreak(std::size_t position) const {
  const TGapBuffer& bytes = Bytes();
  // The first two tests keep both At calls within the text. In "a\r\nb" only position 2 is inside
  // the break, and it becomes 3.
  if (position == 0 || position >= bytes.Size() || bytes.At(position - 1) != '\r' ||
      bytes.At(position) != '\n') {
    return position;
  }
  return position + 1;
}

void TBodyEditor::StepOutOfLineBreak() {
  const std::size_t outside = OutOfLineBreak(cursor);
  if (outside == cursor) {
    return;
  }
  // Both ends move together, so no selection appears over the LF.
  cursor = anchor = outside;
  // Typing goes on after the break, not inside the step that made it.
  history.Seal();
}
