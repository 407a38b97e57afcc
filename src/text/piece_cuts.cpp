// TPieceCuts: a space cut is chosen by a hash of the bytes up to the space;
// grid point k is the character start at or before start + k * grid, and a
// cut when no space cut falls in the grid length before it.

#include "text/piece_cuts.h"

#include <algorithm>
#include <cstdint>

#include "text/utf8_bytes.h"

namespace {

// The bytes the choice of a space looks at, the space included.
constexpr std::size_t kWindow = 8;

}  // namespace

// A cut after the space at position - 1.
bool TPieceCuts::IsSpaceCut(const TGapBuffer& text, std::size_t start, std::size_t position) const {
  if (position <= start || text.At(position - 1) != ' ') {
    return false;
  }
  std::uint32_t hash = 2166136261u;
  for (std::size_t at = position - std::min(position - start, kWindow); at < position; ++at) {
    hash = (hash ^ static_cast<unsigned char>(text.At(at))) * 16777619u;
  }
  return (hash & spacing) == 0;
}

// Whether a space cut falls in (from, to].
bool TPieceCuts::SpaceCutIn(const TGapBuffer& text, std::size_t start, std::size_t from,
                            std::size_t to) const {
  for (std::size_t at = from + 1; at <= to; ++at) {
    if (IsSpaceCut(text, start, at)) {
      return true;
    }
  }
  return false;
}

// The end for a grid point at or past it.
std::size_t TPieceCuts::GridPoint(const TGapBuffer& text, std::size_t start, std::size_t end,
                                  std::size_t index) const {
  std::size_t at = start + index * grid;
  if (at >= end) {
    return end;
  }
  // Back to the start of its character, which is at most three bytes back
  // also in bytes that are not UTF-8.
  for (int back = 0; back < 3 && at > start && IsContinuation(text.At(at)); ++back) {
    --at;
  }
  return at;
}

bool TPieceCuts::IsGridCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                           std::size_t position) const {
  const std::size_t index = (position - start + grid - 1) / grid;
  if (index == 0 || GridPoint(text, start, end, index) != position) {
    return false;
  }
  return !SpaceCutIn(text, start, position - std::min(position - start, grid), position - 1);
}

bool TPieceCuts::IsCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                       std::size_t position) const {
  if (position == start || position == end) {
    return true;
  }
  return IsSpaceCut(text, start, position) || IsGridCut(text, start, end, position);
}

// The nearest space cut below is searched first; a grid point above it can
// only be a cut when it is a whole grid length away.
std::size_t TPieceCuts::CutAtOrBefore(const TGapBuffer& text, std::size_t start, std::size_t end,
                                      std::size_t position) const {
  if (position <= start) {
    return start;
  }
  if (position >= end) {
    return end;
  }
  const std::size_t lower = position - std::min(position - start, 2 * grid + 4);
  std::size_t best = lower;
  for (std::size_t at = position; at > lower; --at) {
    if (IsSpaceCut(text, start, at)) {
      best = at;
      break;
    }
  }
  for (std::size_t index = (position - start) / grid + 1; index >= 1; --index) {
    const std::size_t point = GridPoint(text, start, end, index);
    if (point > position) {
      continue;
    }
    if (point <= best) {
      break;
    }
    if (IsGridCut(text, start, end, point)) {
      return point;
    }
  }
  return best;
}

std::size_t TPieceCuts::CutAfter(const TGapBuffer& text, std::size_t start, std::size_t end,
                                 std::size_t position) const {
  if (position >= end) {
    return end;
  }
  const std::size_t limit = std::min(end, position + 2 * grid + 4);
  std::size_t index = (position - start) / grid + 1;
  std::size_t nextPoint = GridPoint(text, start, end, index);
  for (std::size_t at = position + 1; at < limit; ++at) {
    while (nextPoint < at) {
      nextPoint = GridPoint(text, start, end, ++index);
    }
    if (IsSpaceCut(text, start, at) || (at == nextPoint && IsGridCut(text, start, end, at))) {
      return at;
    }
  }
  return limit;
}
