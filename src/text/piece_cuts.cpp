// TPieceCuts: the break test reads a copy of the bytes around a grid point,
// from kBefore before the quarter grid it looks back through to kAfter after
// the point.

#include "text/piece_cuts.h"

#include <algorithm>
#include <string>

#include "text/utf8_bytes.h"

namespace {

// A character starts at most this many bytes back from any offset.
constexpr std::size_t kCharacterBytes = 3;
constexpr std::size_t kShortLook = 64;

std::size_t CharacterStart(const TGapBuffer& text, std::size_t start, std::size_t at) {
  for (std::size_t back = 0; back < kCharacterBytes && at > start && IsContinuation(text.At(at));
       ++back) {
    --at;
  }
  return at;
}

}  // namespace

TPieceCuts::TPieceCuts(const TBreakTest& breakTest, std::size_t gridLength, std::size_t leastLength)
    : breaks(breakTest), grid(gridLength), least(leastLength), look(gridLength / 4) {}

std::size_t TPieceCuts::Cut(const TGapBuffer& text, std::size_t start, std::size_t end,
                            std::size_t index) const {
  if (index == 0) {
    return start;
  }
  if ((end - start) / grid < index) {
    return end;
  }
  const std::size_t point = CharacterStart(text, start, start + index * grid);
  // Prose has a place to break a few bytes back: a short look first spares
  // the long one's copy.
  std::size_t found = LastPlace(text, start, end, point, std::min(look, kShortLook), true);
  if (found == point + 1) {
    found = LastPlace(text, start, end, point, look, true);
  }
  if (found == point + 1) {
    found = LastPlace(text, start, end, point, look, false);
  }
  if (found == point + 1) {
    found = point;
  }
  return end - found >= least ? found : end;
}

std::size_t TPieceCuts::LastPlace(const TGapBuffer& text, std::size_t start, std::size_t end,
                                  std::size_t point, std::size_t back, bool lineBreak) const {
  const std::size_t from =
      CharacterStart(text, start, point - std::min(point - start, back + TBreakTest::kBefore));
  const std::size_t after = point + TBreakTest::kAfter;
  const std::size_t to = after < end ? CharacterStart(text, start, after) : end;
  const std::string bytes = text.Slice(from, to - from);
  const TTextWindow window{bytes, from == start, to == end};
  const std::size_t at = point - from;
  const std::size_t lower = at - back;
  const std::size_t found = lineBreak ? breaks.LastLineBreak(window, lower, at)
                                      : breaks.LastClusterStart(window, lower, at);
  return found == lower ? point + 1 : from + found;
}

std::size_t TPieceCuts::CutAtOrBefore(const TGapBuffer& text, std::size_t start, std::size_t end,
                                      std::size_t position) const {
  if (position <= start) {
    return start;
  }
  if (position >= end) {
    return end;
  }
  // The cut of the grid point past position may lie at or before it; the one
  // before always does.
  for (std::size_t index = (position - start) / grid + 1;; --index) {
    const std::size_t cut = Cut(text, start, end, index);
    if (cut <= position) {
      return cut;
    }
  }
}

std::size_t TPieceCuts::CutAfter(const TGapBuffer& text, std::size_t start, std::size_t end,
                                 std::size_t position) const {
  if (position >= end) {
    return end;
  }
  for (std::size_t index = (position - std::min(position, start)) / grid + 1;; ++index) {
    const std::size_t cut = Cut(text, start, end, index);
    if (cut > position) {
      return cut;
    }
  }
}

bool TPieceCuts::IsCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                       std::size_t position) const {
  return position == start || position == end ||
         CutAtOrBefore(text, start, end, position) == position;
}
