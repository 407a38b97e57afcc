// TBodyView's positions: where the cursor may stand and where a move takes
// it, by character, word, screen line and page, and the selection it leaves.

#include <QAccessible>
#include <QGuiApplication>
#include <QInputMethod>
#include <QTextBoundaryFinder>

#include <algorithm>

#include "text/utf8_bytes.h"
#include "toolkit/body/body_view.h"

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
  return layout.At(layout.StretchAt(position)).RightToLeft();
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
  return layout.At(stretch).NextStop(position, mode);
}

std::size_t TBodyView::PreviousCharacter(std::size_t position) {
  return PreviousStop(position, QTextLayout::SkipCharacters);
}

std::size_t TBodyView::PreviousStop(std::size_t position, QTextLayout::CursorMode mode) {
  const TStretch stretch = layout.StretchBefore(position);
  if (position <= stretch.start) {
    TStretch previous = stretch;
    return layout.Previous(previous) ? previous.end : position;
  }
  return layout.At(stretch).PreviousStop(position, mode);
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
  return laid.PositionIn(place.line, laid.Line(place.line).xToCursor(x - Margin()));
}

std::pair<std::size_t, std::size_t> TBodyView::VisualLineAt(std::size_t position) {
  const TLinePlace place = layout.PlaceOf(position);
  const TStretchLayout& laid = layout.At(place.stretch);
  const std::size_t start = laid.LineStart(place.line);
  std::size_t end = laid.LineEnd(place.line);
  // A line wrapped at a space ends before it, and the last line of a piece
  // before its cut: the cursor at either place stands on the next line.
  const bool wrapped = laid.HasLine(place.line + 1);
  const bool atSpace = laid.LineEndsAtSpace(place.line);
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
  words.setPosition(display.UnitOfByte(position - stretch.start));
  int start = words.position();
  if (!(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
    start = std::max<int>(words.toPreviousBoundary(), 0);
  }
  words.setPosition(start);
  int end = words.toNextBoundary();
  if (end < 0) {
    end = static_cast<int>(text.size());
  }
  return {stretch.start + display.ByteOfUnit(start), stretch.start + display.ByteOfUnit(end)};
}

void TBodyView::SelectionChanged() {
  RestartBlink();
  if (editor.HasSelection() || selectionShown) {
    viewport()->update();
  } else {
    UpdateCaret();
  }
  OfferPrimarySelection();
  if (hasFocus()) {
    QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
  }
  if (QAccessible::isActive()) {
    const TBodyText& body = editor.Body();
    QAccessibleTextCursorEvent moved(this, static_cast<int>(body.CharacterOf(editor.Cursor())));
    QAccessible::updateAccessibility(&moved);
    if (editor.HasSelection()) {
      QAccessibleTextSelectionEvent selected(
          this, static_cast<int>(body.CharacterOf(editor.SelectionStart())),
          static_cast<int>(body.CharacterOf(editor.SelectionEnd())));
      QAccessible::updateAccessibility(&selected);
    }
  }
}
