// TBodyView's keyboard and the edits it makes: the platform's own key
// bindings for moving, selecting and the clipboard, as every text field of
// the desktop takes them, and the few that some platforms leave out.

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBoundaryFinder>

#include <algorithm>

#include "text/utf8_bytes.h"
#include "toolkit/body/body_view.h"

namespace {

bool Is(const QKeyEvent* event, Qt::KeyboardModifiers modifiers, int key) {
  return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

// Text a key types: no control characters, and no Ctrl without Alt (AltGr).
bool IsTyping(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty()) {
    return false;
  }
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (modifiers & Qt::ControlModifier && !(modifiers & Qt::AltModifier)) {
    return false;
  }
  return std::none_of(text.begin(), text.end(),
                      [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

void TBodyView::keyPressEvent(QKeyEvent* event) {
  if (MoveByKey(event) || ClipboardByKey(event) || ZoomByKey(event) ||
      (!readOnly && EditByKey(event))) {
    event->accept();
    return;
  }
  event->ignore();
}

bool TBodyView::MoveByKey(QKeyEvent* event) {
  const TBodyEditor& text = editor;
  const std::size_t cursor = text.Cursor();
  const std::size_t size = text.Bytes().Size();
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const auto collapseOr = [&](bool toEnd, std::size_t position) {
    if (text.HasSelection() && !extend) {
      return toEnd ? text.SelectionEnd() : text.SelectionStart();
    }
    return position;
  };
  using Key = QKeySequence;
  const bool right = event == Key::MoveToNextChar || event == Key::SelectNextChar ||
                     event == Key::MoveToNextWord || event == Key::SelectNextWord;
  const bool left = event == Key::MoveToPreviousChar || event == Key::SelectPreviousChar ||
                    event == Key::MoveToPreviousWord || event == Key::SelectPreviousWord;
  const bool byWord = event == Key::MoveToNextWord || event == Key::SelectNextWord ||
                      event == Key::MoveToPreviousWord || event == Key::SelectPreviousWord;
  if (right || left) {
    // Right goes on in the text where it runs left to right, back where it
    // runs right to left, as in Qt's own fields.
    const bool ahead = right != RightToLeftAt(cursor);
    if (byWord) {
      MoveCursor(ahead ? NextWord(cursor) : PreviousWord(cursor), extend);
    } else {
      MoveCursor(collapseOr(ahead, ahead ? NextCharacter(cursor) : PreviousCharacter(cursor)),
                 extend);
    }
  } else if (event == Key::MoveToNextLine || event == Key::SelectNextLine) {
    MoveCursor(LineBelow(cursor, 1), extend, true);
  } else if (event == Key::MoveToPreviousLine || event == Key::SelectPreviousLine) {
    MoveCursor(LineBelow(cursor, -1), extend, true);
  } else if (event == Key::MoveToNextPage || event == Key::SelectNextPage) {
    const int lines = PageLines();
    ScrollPage(1);
    MoveCursor(LineBelow(cursor, lines), extend, true);
  } else if (event == Key::MoveToPreviousPage || event == Key::SelectPreviousPage) {
    const int lines = PageLines();
    ScrollPage(-1);
    MoveCursor(LineBelow(cursor, -lines), extend, true);
  } else if (event == Key::MoveToStartOfLine || event == Key::SelectStartOfLine) {
    MoveCursor(VisualLineAt(cursor).first, extend);
  } else if (event == Key::MoveToEndOfLine || event == Key::SelectEndOfLine) {
    MoveCursor(VisualLineAt(cursor).second, extend);
  } else if (event == Key::MoveToStartOfDocument || event == Key::SelectStartOfDocument) {
    MoveCursor(0, extend);
  } else if (event == Key::MoveToEndOfDocument || event == Key::SelectEndOfDocument) {
    MoveCursor(size, extend);
  } else if (event == Key::SelectAll) {
    SelectAll();
  } else {
    return false;
  }
  return true;
}

bool TBodyView::ClipboardByKey(QKeyEvent* event) {
  if (event == QKeySequence::Copy || Is(event, Qt::ControlModifier, Qt::Key_Insert)) {
    Copy(QClipboard::Clipboard);
    return true;
  }
  return false;
}

bool TBodyView::EditByKey(QKeyEvent* event) {
  const std::size_t cursor = editor.Cursor();
  if (event == QKeySequence::Cut || Is(event, Qt::ShiftModifier, Qt::Key_Delete)) {
    Cut();
  } else if (event == QKeySequence::Paste || Is(event, Qt::ShiftModifier, Qt::Key_Insert)) {
    Paste(QClipboard::Clipboard, cursor);
  } else if (event == QKeySequence::Undo) {
    UndoOrRedo(false);
  } else if (event == QKeySequence::Redo || Is(event, Qt::ControlModifier, Qt::Key_Y)) {
    UndoOrRedo(true);
  } else if (event == QKeySequence::DeleteStartOfWord) {
    editor.HasSelection() ? EraseSelection()
                          : Edit(PreviousWord(cursor), cursor, {}, TEditKind::Whole);
  } else if (event == QKeySequence::DeleteEndOfWord) {
    editor.HasSelection() ? EraseSelection() : Edit(cursor, NextWord(cursor), {}, TEditKind::Whole);
  } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & Qt::ControlModifier)) {
    editor.HasSelection() ? EraseSelection()
                          : Edit(PreviousCodePoint(cursor), cursor, {}, TEditKind::Typed);
  } else if (event == QKeySequence::Delete) {
    editor.HasSelection() ? EraseSelection()
                          : Edit(cursor, NextCharacter(cursor), {}, TEditKind::Typed);
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Edit(editor.SelectionStart(), editor.SelectionEnd(), "\r\n", TEditKind::Whole);
  } else if (IsTyping(event)) {
    const std::string bytes = BodyBytesOf(event->text());
    Edit(editor.SelectionStart(), editor.SelectionEnd(), bytes, TEditKind::Typed);
  } else {
    return false;
  }
  return true;
}

void TBodyView::MoveCursor(std::size_t position, bool extend, bool keepColumn) {
  if (keepColumn && column < 0) {
    column = CursorRectAt(editor.Cursor()).left();
  }
  const qreal kept = keepColumn ? column : -1;
  EndComposition();
  if (!extend) {
    KeepPrimarySelection();
  }
  editor.MoveTo(position, extend);
  EnsureCursorVisible();
  UpdateScrollRange();
  column = kept;
  SelectionChanged();
}

void TBodyView::SelectRange(std::size_t anchor, std::size_t cursor) {
  ChangeSelection(anchor, cursor, true);
}

void TBodyView::ChangeSelection(std::size_t anchor, std::size_t cursor, bool reveal) {
  EndComposition();
  // A live offer reads the new selection as well; only one that goes keeps its text.
  if (anchor == cursor) {
    KeepPrimarySelection();
  }
  editor.Select(anchor, cursor);
  column = -1;
  if (reveal) {
    EnsureCursorVisible();
  }
  UpdateScrollRange();
  SelectionChanged();
}

void TBodyView::SelectAll() {
  SelectRange(0, editor.Bytes().Size());
}

// The direction of the text around the position, as its layout takes it from
// its first strong character.
bool TBodyView::RightToLeftAt(std::size_t position) {
  Configure();
  return layout.At(layout.StretchAt(position)).layout.text().isRightToLeft();
}

// The next place the cursor may stand: after a whole grapheme cluster, a line
// break, or a stand-in.
std::size_t TBodyView::NextCharacter(std::size_t position) {
  return NextStop(position, QTextLayout::SkipCharacters);
}

// The next stop of the mode within the position's stretch, or the start of the
// next stretch from its end.
std::size_t TBodyView::NextStop(std::size_t position, QTextLayout::CursorMode mode) {
  Configure();
  const TStretch stretch = layout.StretchAt(position);
  if (position >= stretch.end) {
    TStretch next = stretch;
    return layout.Next(next) ? next.start : position;
  }
  const TStretchLayout& laid = layout.At(stretch);
  return laid.PositionOf(laid.layout.nextCursorPosition(laid.IndexOf(position), mode));
}

// Before one code point, as Backspace takes back what was typed a code point
// at a time; a line break is one.
std::size_t TBodyView::PreviousCodePoint(std::size_t position) const {
  const TGapBuffer& bytes = editor.Bytes();
  if (position == 0) {
    return 0;
  }
  if (position >= 2 && bytes.At(position - 1) == '\n' && bytes.At(position - 2) == '\r') {
    return position - 2;
  }
  std::size_t at = position - 1;
  while (at > 0 && IsContinuation(bytes.At(at))) {
    --at;
  }
  return at;
}

std::size_t TBodyView::PreviousCharacter(std::size_t position) const {
  return const_cast<TBodyView*>(this)->PreviousStop(position, QTextLayout::SkipCharacters);
}

std::size_t TBodyView::PreviousStop(std::size_t position, QTextLayout::CursorMode mode) {
  Configure();
  const TStretch stretch = layout.StretchBefore(position);
  if (position <= stretch.start) {
    TStretch previous = stretch;
    return layout.Previous(previous) ? previous.end : position;
  }
  const TStretchLayout& laid = layout.At(stretch);
  return laid.PositionOf(laid.layout.previousCursorPosition(laid.IndexOf(position), mode));
}

std::size_t TBodyView::NextWord(std::size_t position) {
  return NextStop(position, QTextLayout::SkipWords);
}

std::size_t TBodyView::PreviousWord(std::size_t position) {
  return PreviousStop(position, QTextLayout::SkipWords);
}

// The position lines visual lines below (above, when negative), at the x
// that Up and Down keep.
std::size_t TBodyView::LineBelow(std::size_t position, int lines) {
  Configure();
  const qreal x = column >= 0 ? column : CursorRectAt(position).left();
  TLinePlace place = layout.PlaceOf(position);
  for (int step = 0; step < std::abs(lines); ++step) {
    if (!(lines > 0 ? layout.NextLine(place) : layout.PreviousLine(place))) {
      return lines > 0 ? editor.Bytes().Size() : 0;
    }
  }
  const TStretchLayout& laid = layout.At(place.stretch);
  const QTextLine line = laid.Line(place.line);
  return laid.PositionOf(line.xToCursor(x - Margin()));
}

std::pair<std::size_t, std::size_t> TBodyView::VisualLineAt(std::size_t position) {
  Configure();
  const TLinePlace place = layout.PlaceOf(position);
  const TStretchLayout& laid = layout.At(place.stretch);
  const QTextLine line = laid.Line(place.line);
  const std::size_t start = laid.PositionOf(line.textStart());
  const int endIndex = line.textStart() + line.textLength();
  std::size_t end = laid.PositionOf(endIndex);
  // A line wrapped at a space ends before it, and the last line of a piece
  // before its cut: the cursor at either place stands on the next line.
  const bool wrapped = place.line + 1 < laid.LineCount();
  const bool atSpace = endIndex > 0 && laid.CharAt(endIndex - 1).isSpace();
  if (end > start && ((wrapped && atSpace) || (!wrapped && !place.stretch.paragraphEnd))) {
    end = PreviousCharacter(end);
  }
  return {start, end};
}

std::pair<std::size_t, std::size_t> TBodyView::PieceAround(std::size_t position) {
  Configure();
  const TStretch stretch = layout.StretchAt(position);
  return {stretch.start, stretch.end};
}

// The word, or the run of spaces, that holds the position.
std::pair<std::size_t, std::size_t> TBodyView::WordAt(std::size_t position) {
  Configure();
  const TStretch stretch = layout.StretchAt(position);
  const TDisplayText& display = layout.At(stretch).display;
  const QString& text = display.text;
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
  words.setPosition(display.IndexOf(position - stretch.start));
  int start = words.position();
  if (!(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
    start = std::max<int>(words.toPreviousBoundary(), 0);
  }
  words.setPosition(start);
  int end = words.toNextBoundary();
  if (end < 0) {
    end = static_cast<int>(text.size());
  }
  return {stretch.start + display.OffsetOf(start), stretch.start + display.OffsetOf(end)};
}

void TBodyView::Edit(std::size_t from, std::size_t to, std::string_view bytes, TEditKind kind) {
  if (readOnly) {
    return;
  }
  // The layouts and the reports must see the range that the editor replaces.
  from = std::min(from, editor.Bytes().Size());
  to = std::clamp(to, from, editor.Bytes().Size());
  if (from == to && bytes.empty()) {
    return;
  }
  KeepPrimarySelection();
  // What the edit takes out is gone once it is made.
  const bool reported = QAccessible::isActive();
  const QString removedText = reported ? ReadableRange(from, to) : QString();
  Configure();
  if (!composing) {
    EndComposition();
  }
  TStretch stretch = layout.StretchAt(from);
  // The piece after a cut moves its bounds with an edit before it only where
  // the grid cuts it; it must stay as it was for the lines below to.
  TStretch following = stretch;
  const bool hasFollowing = !stretch.paragraphEnd && layout.Next(following);
  const QRectF before = StretchArea(from);
  const std::size_t topBefore = topPosition;
  const qreal shiftBefore = topShift;
  if (!editor.Replace(from, to, bytes, kind)) {
    return;
  }
  layout.Edited(from, to, bytes.size());
  TextChanged(from, to - from, bytes.size(), removedText,
              reported ? ReadableText(bytes) : QString());
  // Only an edit inside one stretch that stays one stretch may keep the lines below.
  bool sameStretch = to <= stretch.end;
  if (sameStretch) {
    const std::size_t moved = bytes.size() - (to - from);
    stretch.end += moved;
    following.start += moved;
    following.end += moved;
    sameStretch = layout.StretchAt(from) == stretch &&
                  (!hasFollowing || layout.StretchAt(following.start) == following);
  }
  UpdateEdited(before, sameStretch && topBefore == topPosition && shiftBefore == topShift, from);
  SelectionChanged();
}

// An edit in place that kept its stretch's height repaints that stretch alone,
// as typing does most of the time; one that moved the lines below it repaints
// from there down, and one above the view or after a scroll everything.
void TBodyView::UpdateEdited(const QRectF& before, bool inPlace, std::size_t from) {
  const QRectF after = StretchArea(from);
  const qreal height = viewport()->height();
  if (after.top() != before.top() || after.top() < 0 || after.top() > height) {
    viewport()->update();
    return;
  }
  if (inPlace && after.height() == before.height()) {
    viewport()->update(after.toAlignedRect().adjusted(0, -1, 0, 1));
    return;
  }
  viewport()->update(QRectF(0, after.top(), viewport()->width(), height).toAlignedRect());
}

// Text being composed ends before anything else moves the cursor or changes
// the text, so that it never stays drawn where the cursor left. The input
// method drops it: committing it here would edit the text under the edit
// being made.
void TBodyView::EndComposition() {
  if (preedit.isEmpty()) {
    return;
  }
  preedit.clear();
  layout.SetPreedit(editor.Cursor(), {}, {});
  viewport()->update();
  QGuiApplication::inputMethod()->reset();
}

void TBodyView::EraseSelection() {
  Edit(editor.SelectionStart(), editor.SelectionEnd(), {}, TEditKind::Whole);
}

// A screen reader may name the range from either end.
void TBodyView::ReplaceRange(std::size_t from, std::size_t to, const QString& text) {
  Edit(std::min(from, to), std::max(from, to), BodyBytesOf(text), TEditKind::Whole);
}

void TBodyView::Copy(QClipboard::Mode mode) const {
  if (!editor.HasSelection()) {
    return;
  }
  QGuiApplication::clipboard()->setText(
      ReadableRange(editor.SelectionStart(), editor.SelectionEnd()), mode);
}

void TBodyView::Cut() {
  if (!editor.HasSelection()) {
    return;
  }
  Copy(QClipboard::Clipboard);
  EraseSelection();
}

void TBodyView::Paste(QClipboard::Mode mode, std::size_t position) {
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData(mode);
  if (offered == nullptr || !offered->hasText()) {
    return;
  }
  const std::string bytes = BodyBytesOf(offered->text());
  if (mode == QClipboard::Selection) {
    Edit(position, position, bytes, TEditKind::Whole);
    return;
  }
  Edit(editor.SelectionStart(), editor.SelectionEnd(), bytes, TEditKind::Whole);
}

void TBodyView::UndoOrRedo(bool redo) {
  EndComposition();
  KeepPrimarySelection();
  if (!(redo ? editor.Redo() : editor.Undo())) {
    return;
  }
  const TChange& change = editor.LastApplied();
  const std::size_t from = change.position;
  layout.Edited(from, from + change.removed.size(), change.inserted.size());
  const bool reported = QAccessible::isActive();
  TextChanged(from, change.removed.size(), change.inserted.size(),
              reported ? ReadableText(change.removed) : QString(),
              reported ? ReadableText(change.inserted) : QString());
  viewport()->update();
  SelectionChanged();
}

QString TBodyView::ReadableRange(std::size_t from, std::size_t to) const {
  if (to <= from) {
    return {};
  }
  return ReadableText(editor.Bytes().Slice(from, to - from));
}
