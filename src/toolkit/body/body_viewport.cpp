// TBodyViewport: every answer walks the screen lines from the top or from the
// last line, a page of them at most, so that it costs what a page costs at
// any body size.

#include "toolkit/body/body_viewport.h"

#include <algorithm>

void TBodyViewport::SetHeight(qreal value) {
  if (value != height) {
    height = value;
    lastPage.known = false;
  }
}

TLinePlace TBodyViewport::Top() {
  return layout.PlaceOf(topPosition);
}

TLinePlace TBodyViewport::BottomTop() {
  TLinePlace last = layout.PlaceOf(text.Bytes().Size());
  last.line = std::max(layout.At(last.stretch).LineCount() - 1, 0);
  bottomStretches.clear();
  return TopShowing(last, &bottomStretches);
}

TLinePlace TBodyViewport::TopShowing(TLinePlace last, std::vector<std::size_t>* visited) {
  TLinePlace place = last;
  qreal shown = layout.HeightOf(place);
  if (visited != nullptr) {
    visited->push_back(last.stretch.start);
  }
  while (layout.PreviousLine(last)) {
    if (visited != nullptr) {
      visited->push_back(last.stretch.start);
    }
    shown += layout.HeightOf(last);
    if (shown > height) {
      break;
    }
    place = last;
  }
  return place;
}

void TBodyViewport::SetTop(const TLinePlace& place, qreal shift) {
  TLinePlace top = place;
  const TLinePlace bottomTop = BottomTop();
  if (layout.StartOf(top) >= layout.StartOf(bottomTop)) {
    top = bottomTop;
    shift = 0;
  }
  topPosition = layout.StartOf(top);
  topShift = std::max<qreal>(shift, 0);
}

void TBodyViewport::ScrollBy(qreal pixels) {
  TLinePlace top = Top();
  qreal shift = topShift + pixels;
  while (shift < 0 && layout.PreviousLine(top)) {
    shift += layout.HeightOf(top);
  }
  while (shift > 0 && shift >= layout.HeightOf(top)) {
    TLinePlace next = top;
    if (!layout.NextLine(next)) {
      break;
    }
    shift -= layout.HeightOf(top);
    top = next;
  }
  SetTop(top, std::max<qreal>(shift, 0));
}

void TBodyViewport::ScrollLines(int lines) {
  TLinePlace top = Top();
  for (; lines > 0 && layout.NextLine(top); --lines) {
  }
  for (; lines < 0 && layout.PreviousLine(top); ++lines) {
  }
  SetTop(top);
}

void TBodyViewport::ScrollToEnd(bool bottom) {
  SetTop(bottom ? BottomTop() : layout.PlaceOf(0));
}

int TBodyViewport::PageLines() {
  TLinePlace place = Top();
  qreal shown = layout.HeightOf(place);
  int lines = 0;
  while (shown <= height) {
    ++lines;
    if (!layout.NextLine(place)) {
      break;
    }
    shown += layout.HeightOf(place);
  }
  return std::max(lines, 1);
}

void TBodyViewport::Reveal(std::size_t position) {
  const TLinePlace target = layout.PlaceOf(position);
  const std::size_t targetLine = layout.StartOf(target);
  if (targetLine < topPosition || (targetLine == topPosition && topShift > 0)) {
    topPosition = targetLine;
    topShift = 0;
    return;
  }
  TLinePlace place = Top();
  qreal bottom = layout.HeightOf(place) - topShift;
  while (layout.StartOf(place) != targetLine) {
    if (bottom > height || !layout.NextLine(place)) {
      break;
    }
    bottom += layout.HeightOf(place);
  }
  if (layout.StartOf(place) == targetLine && bottom <= height) {
    return;
  }
  // Below the view: the line becomes the last one shown.
  topPosition = layout.StartOf(TopShowing(target));
  topShift = 0;
}

void TBodyViewport::Edited(std::size_t from, std::size_t removed, std::size_t inserted) {
  if (topPosition > from) {
    topPosition = from + (topPosition - std::min(topPosition, from + removed)) + inserted;
    topPosition = std::min(topPosition, text.Bytes().Size());
  }
  LastPageEdited(from, removed, inserted);
}

void TBodyViewport::ToStart() {
  topPosition = 0;
  topShift = 0;
}

void TBodyViewport::Relaid() {
  topPosition = layout.StartOf(layout.PlaceOf(topPosition));
  lastPage.known = false;
}

TLinePlace TBodyViewport::PlaceAtHeight(qreal y) {
  TLinePlace place = Top();
  qreal top = -topShift;
  for (;;) {
    const qreal lineHeight = layout.HeightOf(place);
    TLinePlace next = place;
    if (y < top + lineHeight || !layout.NextLine(next)) {
      return place;
    }
    top += lineHeight;
    place = next;
  }
}

std::optional<qreal> TBodyViewport::HeightOfLine(const TLinePlace& target, qreal limit) {
  const std::size_t targetStart = layout.StartOf(target);
  if (targetStart < topPosition) {
    return std::nullopt;
  }
  TLinePlace place = Top();
  for (qreal top = -topShift; top < limit;) {
    if (layout.StartOf(place) == targetStart) {
      return top;
    }
    top += layout.HeightOf(place);
    if (!layout.NextLine(place)) {
      break;
    }
  }
  return limit;
}

bool TBodyViewport::FillsPast(TLinePlace place, std::vector<std::size_t>& visited) {
  visited.push_back(place.stretch.start);
  for (qreal shown = layout.HeightOf(place); shown <= height; shown += layout.HeightOf(place)) {
    if (!layout.NextLine(place)) {
      return false;
    }
    visited.push_back(place.stretch.start);
  }
  return true;
}

// Found by laying out the last page, which an edit elsewhere leaves where it
// was. A last stretch taller than the view holds the last page's top: its
// first lines tell, where the last page's own lines would need all of it,
// whose text an edit before it in its paragraph may change.
std::size_t TBodyViewport::BottomParagraph() {
  if (lastPage.known) {
    return lastPage.paragraph;
  }
  const TParagraphIndex& paragraphs = text.Paragraphs();
  const TStretch last = layout.StretchAt(text.Bytes().Size());
  bottomStretches.clear();
  lastPage.start = FillsPast({last, 0}, bottomStretches) ? last.start : layout.StartOf(BottomTop());
  lastPage.paragraph = paragraphs.ParagraphOf(lastPage.start);
  lastPage.paragraphsAfter = paragraphs.ParagraphCount() - lastPage.paragraph;
  lastPage.paragraphStart = paragraphs.ParagraphStart(lastPage.paragraph);
  lastPage.known = true;
  return lastPage.paragraph;
}

// An edit before the last page's paragraph moves it; one in that paragraph
// far enough before the page's top, without a line break, leaves the page's
// top in it, so that its paragraph stays the same. Any other finds it anew.
void TBodyViewport::LastPageEdited(std::size_t from, std::size_t removed, std::size_t inserted) {
  if (!lastPage.known) {
    return;
  }
  const std::size_t to = from + removed;
  const auto moved = [&](std::size_t position) { return position - removed + inserted; };
  const std::size_t paragraphCount = text.Paragraphs().ParagraphCount();
  if (to + 2 <= lastPage.paragraphStart) {
    lastPage.paragraphStart = moved(lastPage.paragraphStart);
    lastPage.start = moved(lastPage.start);
    lastPage.paragraph = paragraphCount - lastPage.paragraphsAfter;
    return;
  }
  const bool inParagraph = from >= lastPage.paragraphStart &&
                           to + 2 * layout.LongestPiece() <= lastPage.start &&
                           paragraphCount - lastPage.paragraph == lastPage.paragraphsAfter;
  if (inParagraph) {
    lastPage.start = moved(lastPage.start);
    return;
  }
  lastPage.known = false;
}
