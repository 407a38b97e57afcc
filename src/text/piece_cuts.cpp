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

// The code point that starts at at, or 0 for bytes that start none.
char32_t CodePointAt(const TGapBuffer& text, std::size_t end, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text.At(at));
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > end) {
    return 0;
  }
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t next = 1; next < length; ++next) {
    value = (value << 6) | (static_cast<unsigned char>(text.At(at + next)) & 0x3F);
  }
  return value;
}

// Letters of the common scripts, the characters the screen shows as a
// stand-in (U+2028, U+2029 and escapes, lone CR and LF among the first) and
// pictographs, which start a cluster but after the rare prepended marks, and
// a pictograph also after a joiner.
bool SurelyStartsCluster(char32_t value, char32_t before) {
  constexpr std::pair<char32_t, char32_t> kLetters[] = {
      {0x0000, 0x007F}, {0x00C0, 0x024F}, {0x0370, 0x03FF}, {0x0400, 0x0481}, {0x05D0, 0x05EA},
      {0x0620, 0x064A}, {0x0905, 0x0939}, {0x0E01, 0x0E30}, {0x0E40, 0x0E46}, {0x2028, 0x2029},
      {0x3040, 0x3098}, {0x309B, 0x30FF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xDC80, 0xDCFF}};
  for (const auto& [first, last] : kLetters) {
    if (value >= first && value <= last) {
      return true;
    }
  }
  const bool pictograph = value >= 0x1F300 && value <= 0x1FAFF;
  const bool skinTone = value >= 0x1F3FB && value <= 0x1F3FF;
  return pictograph && !skinTone && before != 0x200D;
}

}  // namespace

TPieceCuts::TPieceCuts(const TBreakTest& breakTest, std::size_t gridLength, std::size_t leastLength,
                       std::size_t clusterStep)
    : breaks(breakTest),
      grid(gridLength),
      least(leastLength),
      look(gridLength / 4),
      step(clusterStep) {}

// A step with a character that surely starts a cluster is taken for one with
// a cluster's start without asking the break test: inside text, where
// questions are many, it is seldom asked.
std::size_t TPieceCuts::ClusterCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                                   std::size_t index) const {
  const std::size_t raw = start + index * step;
  if (index == 0 || raw >= end) {
    return end;
  }
  const std::size_t point = CharacterStart(text, start, raw);
  if (point - start < step || end - point < step) {
    return end;
  }
  char32_t after = 0;
  for (std::size_t at = point + 1; at-- > point - step;) {
    if (IsContinuation(text.At(at))) {
      continue;
    }
    const char32_t value = CodePointAt(text, end, at);
    if (after != 0 && SurelyStartsCluster(after, value)) {
      return end;
    }
    after = value;
  }
  return LastPlace(text, start, end, point, step, false) == point + 1 ? point : end;
}

void TPieceCuts::Forget() const {
  knownCuts = {};
}

std::size_t TPieceCuts::GridCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                                std::size_t index) const {
  if (index == 0) {
    return start;
  }
  for (const TFoundCut& known : knownCuts) {
    if (known.index == index && known.start == start && known.end == end) {
      return known.cut;
    }
  }
  const std::size_t cut = FoundGridCut(text, start, end, index);
  knownCuts[knownNext] = {start, end, index, cut};
  knownNext = (knownNext + 1) % knownCuts.size();
  return cut;
}

std::size_t TPieceCuts::FoundGridCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                                     std::size_t index) const {
  if ((end - start) / grid < index) {
    return end;
  }
  const std::size_t point = CharacterStart(text, start, start + index * grid);
  const std::size_t none = point + 1;
  // Prose has a place to break a few bytes back: a short look first spares
  // the long one's copy.
  std::size_t found = LastPlace(text, start, end, point, std::min(look, kShortLook), true);
  if (found == none) {
    // Without a cluster's start there is no place to break either. The last
    // cluster's start is near the point but inside a long cluster.
    std::size_t cluster = LastPlace(text, start, end, point, std::min(look, kShortLook), false);
    if (cluster == none) {
      cluster = LastPlace(text, start, end, point, look, false);
    }
    found = cluster == none ? point : LastPlace(text, start, end, point, look, true);
    if (found == none) {
      found = cluster;
    }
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

std::size_t TPieceCuts::LastClusterCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                                       std::size_t floor, std::size_t position) const {
  // A step's point lies up to a character's length before the step.
  for (std::size_t index = (position + kCharacterBytes - start) / step + 1;
       start + index * step > floor; --index) {
    const std::size_t inside = ClusterCut(text, start, end, index);
    if (inside <= position && inside > floor) {
      return inside;
    }
  }
  return end;
}

std::size_t TPieceCuts::FirstClusterCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                                        std::size_t position, std::size_t limit) const {
  for (std::size_t index = (position - start) / step + 1;
       start + index * step < limit + kCharacterBytes; ++index) {
    const std::size_t inside = ClusterCut(text, start, end, index);
    if (inside != end && inside > position && inside < limit) {
      return inside;
    }
  }
  return end;
}

// Inside a long cluster the steps' cuts come thick: the one found first needs
// no grid cut where no grid cut can lie beyond it.
std::size_t TPieceCuts::CutAtOrBefore(const TGapBuffer& text, std::size_t start, std::size_t end,
                                      std::size_t position) const {
  if (position <= start) {
    return start;
  }
  if (position >= end) {
    return end;
  }
  const std::size_t next = (position - start) / grid + 1;
  const bool nextMayBeBefore = start + next * grid <= position + look + kCharacterBytes;
  const std::size_t gridAbove = nextMayBeBefore ? position : start + (next - 1) * grid;
  const std::size_t inside = LastClusterCut(text, start, end, gridAbove, position);
  if (inside != end) {
    return inside;
  }
  // The cut of the grid point past position may lie at or before it; the one
  // before always does.
  std::size_t cut = start;
  for (std::size_t index = next;; --index) {
    cut = GridCut(text, start, end, index);
    if (cut <= position) {
      break;
    }
  }
  const std::size_t later = LastClusterCut(text, start, end, cut, gridAbove);
  return later != end ? later : cut;
}

std::size_t TPieceCuts::CutAfter(const TGapBuffer& text, std::size_t start, std::size_t end,
                                 std::size_t position) const {
  if (position >= end) {
    return end;
  }
  const std::size_t next = (position - start) / grid + 1;
  const std::size_t nextPoint = start + next * grid;
  const std::size_t gridBelow = nextPoint > position + look + kCharacterBytes
                                    ? nextPoint - look - kCharacterBytes
                                    : position + 1;
  const std::size_t inside = FirstClusterCut(text, start, end, position, gridBelow);
  if (inside != end) {
    return inside;
  }
  std::size_t cut = end;
  for (std::size_t index = next;; ++index) {
    cut = GridCut(text, start, end, index);
    if (cut > position) {
      break;
    }
  }
  const std::size_t earlier = FirstClusterCut(text, start, end, gridBelow - 1, cut);
  return earlier != end ? earlier : cut;
}

bool TPieceCuts::IsCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                       std::size_t position) const {
  return position == start || position == end ||
         CutAtOrBefore(text, start, end, position) == position;
}
