// TBodyView's keys: what each command of the key table does, and where the
// cursor may stand and move to.

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBoundaryFinder>

#include <algorithm>

#include "text/utf8_bytes.h"
#include "toolkit/body/body_commands.h"
#include "toolkit/body/body_view.h"

void TBodyView::keyPressEvent(QKeyEvent* event) {
  const TKeyCommand key = CommandOfKey(*event);
  if (key.command == TBodyCommand::None || (readOnly && Edits(key.command))) {
    event->ignore();
    return;
  }
  if (Edits(key.command)) {
    RunEdit(key.command, event->text());
  } else {
    RunMove(key);
  }
  event->accept();
}

void TBodyView::RunMove(const TKeyCommand& key) {
  const std::size_t cursor = editor.Cursor();
  const bool extend = key.extend;
  // A move by a character from a selection goes to its end on that side.
  const auto collapseOr = [&](bool toEnd, std::size_t position) {
    if (editor.HasSelection() && !extend) {
      return toEnd ? editor.SelectionEnd() : editor.SelectionStart();
    }
    return position;
  };
  // Right goes on in the text where it runs left to right, back where it runs
  // right to left, as in Qt's own fields.
  const auto ahead = [&](bool right) { return right != RightToLeftAt(cursor); };
  switch (key.command) {
    case TBodyCommand::Right:
    case TBodyCommand::Left: {
      const bool on = ahead(key.command == TBodyCommand::Right);
      MoveCursor(collapseOr(on, on ? NextCharacter(cursor) : PreviousCharacter(cursor)), extend);
      break;
    }
    case TBodyCommand::WordRight:
    case TBodyCommand::WordLeft: {
      const bool on = ahead(key.command == TBodyCommand::WordRight);
      MoveCursor(on ? NextWord(cursor) : PreviousWord(cursor), extend);
      break;
    }
    case TBodyCommand::LineDown:
    case TBodyCommand::LineUp:
      MoveCursor(LineBelow(cursor, key.command == TBodyCommand::LineDown ? 1 : -1), extend, true);
      break;
    case TBodyCommand::PageDown:
    case TBodyCommand::PageUp: {
      const int pages = key.command == TBodyCommand::PageDown ? 1 : -1;
      const int lines = PageLines();
      ScrollPage(pages);
      MoveCursor(LineBelow(cursor, pages * lines), extend, true);
      break;
    }
    case TBodyCommand::LineStart:
      MoveCursor(VisualLineAt(cursor).first, extend);
      break;
    case TBodyCommand::LineEnd:
      MoveCursor(VisualLineAt(cursor).second, extend);
      break;
    case TBodyCommand::TextStart:
      MoveCursor(0, extend);
      break;
    case TBodyCommand::TextEnd:
      MoveCursor(editor.Bytes().Size(), extend);
      break;
    case TBodyCommand::SelectAll:
      SelectAll();
      break;
    case TBodyCommand::Copy:
      Copy(QClipboard::Clipboard);
      break;
    case TBodyCommand::ZoomIn:
    case TBodyCommand::ZoomOut:
    case TBodyCommand::ZoomReset:
      ZoomByCommand(key.command);
      break;
    default:
      break;
  }
}

void TBodyView::RunEdit(TBodyCommand command, const QString& typed) {
  const std::size_t cursor = editor.Cursor();
  const bool selection = editor.HasSelection();
  switch (command) {
    case TBodyCommand::Cut:
      Cut();
      break;
    case TBodyCommand::Paste:
      Paste(QClipboard::Clipboard, cursor);
      break;
    case TBodyCommand::Undo:
    case TBodyCommand::Redo:
      UndoOrRedo(command == TBodyCommand::Redo);
      break;
    case TBodyCommand::EraseWordBefore:
      selection ? EraseSelection() : Edit(PreviousWord(cursor), cursor, {}, TEditKind::Whole);
      break;
    case TBodyCommand::EraseWordAfter:
      selection ? EraseSelection() : Edit(cursor, NextWord(cursor), {}, TEditKind::Whole);
      break;
    case TBodyCommand::EraseBefore:
      selection ? EraseSelection() : Edit(PreviousCodePoint(cursor), cursor, {}, TEditKind::Typed);
      break;
    case TBodyCommand::EraseAfter:
      selection ? EraseSelection() : Edit(cursor, NextCharacter(cursor), {}, TEditKind::Typed);
      break;
    case TBodyCommand::NewLine:
      Edit(editor.SelectionStart(), editor.SelectionEnd(), "\r\n", TEditKind::Whole);
      break;
    case TBodyCommand::Type:
      Edit(editor.SelectionStart(), editor.SelectionEnd(), BodyBytesOf(typed), TEditKind::Typed);
      break;
    default:
      break;
  }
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
  const TStretch stretch = layout.StretchAt(position);
  return {stretch.start, stretch.end};
}

// The word, or the run of spaces, that holds the position.
std::pair<std::size_t, std::size_t> TBodyView::WordAt(std::size_t position) {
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

QString TBodyView::ReadableRange(std::size_t from, std::size_t to) const {
  if (to <= from) {
    return {};
  }
  return ReadableText(editor.Bytes().Slice(from, to - from));
}
