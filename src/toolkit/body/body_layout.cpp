// TBodyLayout: stretches are found from the paragraph index alone, so that
// finding the one at a position costs no layout.

#include "toolkit/body/body_layout.h"

#include <QFontMetricsF>
#include <QTextOption>

#include <algorithm>

namespace {

QList<QTextLayout::FormatRange> StandInFormats(const TDisplayText& display, const QColor& ink) {
  QList<QTextLayout::FormatRange> formats;
  QTextCharFormat format;
  format.setForeground(ink);
  for (const int index : display.standIns) {
    formats.append({index, 1, format});
  }
  return formats;
}

// The text of a stretch with its preedit text, if any, laid out.
std::shared_ptr<TLaidText> LayText(std::string_view bytes, const QFont& font, qreal width,
                                   bool wrap, const QColor& standInInk, int preeditOffset,
                                   const QString& preedit,
                                   const QList<QTextLayout::FormatRange>& preeditFormats) {
  auto laid = std::make_shared<TLaidText>();
  laid->display = ScreenText(bytes);
  QTextLayout& layout = laid->layout;
  layout.setText(laid->display.text);
  layout.setFont(font);
  layout.setCacheEnabled(true);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setUseDesignMetrics(false);
  layout.setTextOption(option);
  QList<QTextLayout::FormatRange> formats = StandInFormats(laid->display, standInInk);
  if (preeditOffset >= 0) {
    const int index = laid->display.UnitOfByte(static_cast<std::size_t>(preeditOffset));
    const int length = static_cast<int>(preedit.size());
    laid->preeditIndex = index;
    laid->preeditLength = length;
    layout.setPreeditArea(index, preedit);
    for (QTextLayout::FormatRange& format : formats) {
      format.start += format.start >= index ? length : 0;
    }
    for (QTextLayout::FormatRange format : preeditFormats) {
      format.start += index;
      formats.append(format);
    }
  }
  layout.setFormats(formats);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(wrap ? width : 1e9);
    line.setPosition(QPointF(0, laid->height));
    laid->height += line.height();
  }
  layout.endLayout();
  return laid;
}

}  // namespace

int TStretchLayout::UnitOf(std::size_t position) const {
  const int index = display.UnitOfByte(position - std::min(position, stretch.start));
  const int preeditIndex = laid->preeditIndex;
  return preeditIndex >= 0 && index > preeditIndex ? index + laid->preeditLength : index;
}

std::size_t TStretchLayout::PositionOfUnit(int index) const {
  const int preeditIndex = laid->preeditIndex;
  if (preeditIndex >= 0 && index > preeditIndex) {
    index = std::max(preeditIndex, index - laid->preeditLength);
  }
  return stretch.start + display.ByteOfUnit(index);
}

QChar TStretchLayout::CharAt(int index) const {
  const int preeditIndex = laid->preeditIndex;
  if (preeditIndex >= 0 && index >= preeditIndex) {
    if (index < preeditIndex + laid->preeditLength) {
      return layout.preeditAreaText().at(index - preeditIndex);
    }
    index -= laid->preeditLength;
  }
  return index >= 0 && index < layout.text().size() ? layout.text().at(index) : QChar();
}

int TStretchLayout::LineOf(std::size_t position) const {
  const QTextLine line = layout.lineForTextPosition(UnitOf(position));
  return line.isValid() ? line.lineNumber() : std::max(LineCount() - 1, 0);
}

bool TBodyLayout::Configure(const QFont& newFont, qreal newWidth, bool newWrap,
                            const QColor& newStandInInk) {
  if (newFont == font && newWidth == width && newWrap == wrap && newStandInInk == standInInk) {
    return false;
  }
  font = newFont;
  width = newWidth;
  wrap = newWrap;
  standInInk = newStandInInk;
  Clear();
  return true;
}

// A stretch whose bytes the edit did not touch keeps its layout, moved with
// its text; whether it is still a stretch of its own is asked each time it is
// used, where its bounds must match.
void TBodyLayout::Edited(std::size_t from, std::size_t to, std::size_t inserted) {
  recent = {};
  std::unordered_map<std::size_t, std::unique_ptr<TStretchLayout>> kept;
  for (auto& [start, layout] : cache) {
    TStretch& stretch = layout->stretch;
    if (stretch.end <= from) {
      kept.emplace(start, std::move(layout));
    } else if (start >= to) {
      stretch.start = start - to + from + inserted;
      stretch.end = stretch.end - to + from + inserted;
      kept.emplace(stretch.start, std::move(layout));
    }
  }
  cache = std::move(kept);
}

void TBodyLayout::SetPreedit(std::size_t position, const QString& text,
                             const QList<QTextLayout::FormatRange>& formats) {
  cache.erase(StretchAt(preeditPosition).start);
  preeditPosition = position;
  preeditText = text;
  preeditFormats = formats;
  cache.erase(StretchAt(position).start);
}

TStretch TBodyLayout::PieceAt(std::size_t paragraphStart, std::size_t paragraphEnd,
                              std::size_t position) const {
  if (paragraphEnd - paragraphStart <= kPiece) {
    return {paragraphStart, paragraphEnd, true, true};
  }
  const TGapBuffer& bytes = body.Bytes();
  const std::size_t start =
      cuts.CutAtOrBefore(bytes, paragraphStart, paragraphEnd, std::min(position, paragraphEnd - 1));
  const std::size_t end = cuts.CutAfter(bytes, paragraphStart, paragraphEnd, start);
  return {start, end, start == paragraphStart, end == paragraphEnd};
}

TStretch TBodyLayout::StretchAt(std::size_t position) const {
  position = std::min(position, body.Bytes().Size());
  for (const std::optional<TStretch>& stretch : recent) {
    if (stretch && stretch->start <= position &&
        (position < stretch->end || (position == stretch->end && stretch->paragraphEnd))) {
      return *stretch;
    }
  }
  const std::size_t paragraph = body.Paragraphs().ParagraphOf(position);
  const std::size_t start = body.Paragraphs().ParagraphStart(paragraph);
  const TStretch found = PieceAt(start, body.ParagraphEnd(paragraph), position);
  recent[recentNext] = found;
  recentNext = (recentNext + 1) % recent.size();
  return found;
}

TStretch TBodyLayout::StretchBefore(std::size_t position) const {
  const TStretch stretch = StretchAt(position);
  if (position == stretch.start && !stretch.paragraphStart) {
    return StretchAt(position - 1);
  }
  return stretch;
}

bool TBodyLayout::Next(TStretch& stretch) const {
  if (!stretch.paragraphEnd) {
    stretch = StretchAt(stretch.end);
    return true;
  }
  const std::size_t paragraph = body.Paragraphs().ParagraphOf(stretch.end);
  if (paragraph + 1 >= body.Paragraphs().ParagraphCount()) {
    return false;
  }
  stretch = StretchAt(body.NextParagraphStart(paragraph));
  return true;
}

bool TBodyLayout::Previous(TStretch& stretch) const {
  if (stretch.start == 0) {
    return false;
  }
  if (!stretch.paragraphStart) {
    stretch = StretchAt(stretch.start - 1);
    return true;
  }
  stretch = StretchAt(body.ParagraphEnd(body.Paragraphs().ParagraphOf(stretch.start) - 1));
  return true;
}

// A stretch with the preedit text is laid out for itself; any other shares
// the laid text of a stretch with the same bytes.
std::shared_ptr<TLaidText> TBodyLayout::Lay(const TStretch& stretch) {
  std::string bytes = body.Bytes().Slice(stretch.start, stretch.end - stretch.start);
  // At a cut the preedit is the later piece's, as the position is.
  const bool composing =
      !preeditText.isEmpty() && preeditPosition >= stretch.start &&
      (preeditPosition < stretch.end || (preeditPosition == stretch.end && stretch.paragraphEnd));
  if (composing) {
    ++made;
    return LayText(bytes, font, width, wrap, standInInk,
                   static_cast<int>(preeditPosition - stretch.start), preeditText, preeditFormats);
  }
  std::weak_ptr<TLaidText>& shared = byBytes[bytes];
  if (std::shared_ptr<TLaidText> laid = shared.lock()) {
    return laid;
  }
  ++made;
  std::shared_ptr<TLaidText> laid =
      LayText(bytes, font, width, wrap, standInInk, -1, preeditText, preeditFormats);
  shared = laid;
  KeepLaid(laid, bytes.size());
  return laid;
}

void TBodyLayout::KeepLaid(const std::shared_ptr<TLaidText>& laid, std::size_t bytes) {
  // A few screens of the longest pieces, many more of a cluster's short ones.
  constexpr std::size_t kKeptBytes = 256 * 1024;
  lastLaid.emplace_back(laid, bytes);
  lastLaidBytes += bytes;
  while (lastLaidBytes > kKeptBytes && lastLaid.size() > 1) {
    lastLaidBytes -= lastLaid.front().second;
    lastLaid.pop_front();
  }
}

void TBodyLayout::Clear() {
  cache.clear();
  byBytes.clear();
  lastLaid.clear();
  lastLaidBytes = 0;
  recent = {};
}

TStretchLayout& TBodyLayout::At(const TStretch& stretch) {
  auto found = cache.find(stretch.start);
  if (found != cache.end() && found->second->stretch == stretch) {
    return *found->second;
  }
  auto layout = std::make_unique<TStretchLayout>(stretch, Lay(stretch));
  TStretchLayout& laidOut = *layout;
  cache[stretch.start] = std::move(layout);
  return laidOut;
}

TLinePlace TBodyLayout::PlaceOf(std::size_t position) {
  const TStretch stretch = StretchAt(position);
  return {stretch, At(stretch).LineOf(position)};
}

bool TBodyLayout::NextLine(TLinePlace& place) {
  if (place.line + 1 < At(place.stretch).LineCount()) {
    ++place.line;
    return true;
  }
  TStretch next = place.stretch;
  if (!Next(next)) {
    return false;
  }
  place = {next, 0};
  return true;
}

bool TBodyLayout::PreviousLine(TLinePlace& place) {
  if (place.line > 0) {
    --place.line;
    return true;
  }
  TStretch previous = place.stretch;
  if (!Previous(previous)) {
    return false;
  }
  place = {previous, std::max(At(previous).LineCount() - 1, 0)};
  return true;
}

qreal TBodyLayout::HeightOf(const TLinePlace& place) {
  const TStretchLayout& layout = At(place.stretch);
  return place.line < layout.LineCount() ? layout.Line(place.line).height() : 0;
}

std::size_t TBodyLayout::StartOf(const TLinePlace& place) {
  const TStretchLayout& layout = At(place.stretch);
  if (place.line >= layout.LineCount()) {
    return place.stretch.start;
  }
  return layout.LineStart(place.line);
}

void TBodyLayout::KeepOnly(const std::vector<std::size_t>& starts) {
  for (auto entry = cache.begin(); entry != cache.end();) {
    if (std::find(starts.begin(), starts.end(), entry->first) == starts.end()) {
      entry = cache.erase(entry);
    } else {
      ++entry;
    }
  }
  std::erase_if(byBytes, [](const auto& entry) { return entry.second.expired(); });
}
