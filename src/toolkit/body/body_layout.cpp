// TBodyLayout: stretches are found from the paragraph index alone, so that
// finding the one at a position costs no layout.

#include "toolkit/body/body_layout.h"

#include <algorithm>

namespace {

// Where a position at or after an edit's end stands after it.
std::size_t MovedBy(std::size_t position, std::size_t from, std::size_t to, std::size_t inserted) {
  return position - to + from + inserted;
}

}  // namespace

bool TBodyLayout::Configure(const QFont& newFont, qreal newWidth, bool newWrap,
                            const QColor& newStandInInk) {
  const TLayoutStyle& style = source.style;
  if (newFont == style.font && newWidth == style.width && newWrap == style.wrap &&
      newStandInInk == style.standInInk) {
    return false;
  }
  source.style = {newFont, newWidth, newWrap, newStandInInk, SegmentUnitsFor(newFont, newWidth),
                  {}};
  Clear();
  return true;
}

// A stretch whose bytes the edit did not touch keeps its layout, moved with
// its text; whether it is still a stretch of its own is asked each time it is
// used, where its bounds must match.
void TBodyLayout::Edited(std::size_t from, std::size_t to, std::size_t inserted) {
  recent = {};
  cuts.Forget();
  KeepSeeds(from, to, inserted);
  std::unordered_map<std::size_t, std::unique_ptr<TStretchLayout>> kept;
  for (auto& [start, layout] : cache) {
    TStretch& stretch = layout->stretch;
    if (stretch.end <= from) {
      kept.emplace(start, std::move(layout));
    } else if (start >= to) {
      stretch.start = MovedBy(start, from, to, inserted);
      stretch.end = MovedBy(stretch.end, from, to, inserted);
      kept.emplace(stretch.start, std::move(layout));
    }
  }
  cache = std::move(kept);
}

// The segments an edit leaves whole keep their layouts, moved with their
// text: a layout of a segment is a function of its bytes and its start alone.
void TBodyLayout::KeepSeeds(std::size_t from, std::size_t to, std::size_t inserted) {
  // A few long stretches' segments; older ones are of stretches long laid out.
  constexpr std::size_t kKeptSeeds = 64;
  std::vector<TSegmentSeed>& seeds = source.seeds;
  std::vector<TSegmentSeed> touched;
  for (const auto& [start, layout] : cache) {
    if (layout->stretch.start < to && layout->stretch.end >= from) {
      layout->Seeds(touched);
    }
  }
  for (TSegmentSeed& seed : touched) {
    const bool known = std::any_of(seeds.begin(), seeds.end(), [&](const TSegmentSeed& kept) {
      return kept.layout == seed.layout;
    });
    if (!known) {
      seeds.push_back(std::move(seed));
    }
  }
  std::vector<TSegmentSeed> kept;
  for (TSegmentSeed& seed : seeds) {
    if (seed.textEnd <= from) {
      kept.push_back(std::move(seed));
    } else if (seed.start >= to) {
      seed.start = MovedBy(seed.start, from, to, inserted);
      seed.textEnd = MovedBy(seed.textEnd, from, to, inserted);
      kept.push_back(std::move(seed));
    }
  }
  const std::size_t dropped = kept.size() > kKeptSeeds ? kept.size() - kKeptSeeds : 0;
  seeds.assign(std::make_move_iterator(kept.begin() + static_cast<std::ptrdiff_t>(dropped)),
               std::make_move_iterator(kept.end()));
}

void TBodyLayout::SetPreedit(std::size_t position, const QString& text,
                             const QList<QTextLayout::FormatRange>& formats) {
  cache.erase(StretchAt(preeditPosition).start);
  preeditPosition = position;
  preedit.text = text;
  preedit.formats = formats;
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
      !preedit.text.isEmpty() && preeditPosition >= stretch.start &&
      (preeditPosition < stretch.end || (preeditPosition == stretch.end && stretch.paragraphEnd));
  if (composing) {
    TPreedit at = preedit;
    at.offset = static_cast<int>(preeditPosition - stretch.start);
    return LayStretch(bytes, at, source);
  }
  std::weak_ptr<TLaidText>& shared = byBytes[bytes];
  if (std::shared_ptr<TLaidText> laid = shared.lock()) {
    return laid;
  }
  std::shared_ptr<TLaidText> laid = LayStretch(bytes, {}, source);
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
  source.seeds.clear();
  byBytes.clear();
  lastLaid.clear();
  lastLaidBytes = 0;
  recent = {};
  cuts.Forget();
}

TStretchLayout& TBodyLayout::At(const TStretch& stretch) {
  auto found = cache.find(stretch.start);
  if (found != cache.end() && found->second->stretch == stretch) {
    return *found->second;
  }
  auto layout = std::make_unique<TStretchLayout>(stretch, Lay(stretch), source);
  TStretchLayout& laidOut = *layout;
  cache[stretch.start] = std::move(layout);
  return laidOut;
}

TLinePlace TBodyLayout::PlaceOf(std::size_t position) {
  const TStretch stretch = StretchAt(position);
  return {stretch, At(stretch).LineOf(position)};
}

bool TBodyLayout::NextLine(TLinePlace& place) {
  if (At(place.stretch).HasLine(place.line + 1)) {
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
  return At(place.stretch).LineHeight(place.line);
}

std::size_t TBodyLayout::StartOf(const TLinePlace& place) {
  const TStretchLayout& layout = At(place.stretch);
  if (!layout.HasLine(place.line)) {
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
