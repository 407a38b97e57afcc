// TPositionBlocks: the heads in a vector, the gaps in a string that grows and
// shrinks at its end with the stack.

#include "text/position_blocks.h"

// Keeps heads and one shared string of coded gaps in step: a push appends to both, a pop cuts both
// back. A head stores only its gaps' end, so they begin where the block below ends. Views into the
// string must be used before the stack changes.
std::string_view TPositionBlocks::GapsOf(std::size_t block) const {
  const std::size_t start = block == 0 ? 0 : heads[block - 1].gapsEnd;
  return std::string_view(gaps).substr(start, heads[block].gapsEnd - start);
}

void TPositionBlocks::Push(std::size_t first, std::size_t index, std::size_t count,
                           std::string_view blockGaps) {
  gaps.append(blockGaps);
  heads.push_back({first, index, count, gaps.size()});
  positions += count;
}

void TPositionBlocks::PushPositions(std::size_t first, std::size_t index,
                                    const std::size_t* blockPositions, std::size_t count) {
  AppendGaps(blockPositions, count, gaps);
  heads.push_back({first, index, count, gaps.size()});
  positions += count;
}

void TPositionBlocks::PushEvenly(std::size_t first, std::size_t index, std::size_t count,
                                 std::size_t gap) {
  // A block has one gap fewer than positions: 128 positions 2 apart are a run of 127, coded in
  // three bytes.
  AppendEqualGaps(count - 1, gap, gaps);
  heads.push_back({first, index, count, gaps.size()});
  positions += count;
}

void TPositionBlocks::Pop() {
  // The count must be read before its head goes.
  positions -= heads.back().count;
  heads.pop_back();
  gaps.resize(heads.empty() ? 0 : heads.back().gapsEnd);
}

std::size_t TPositionBlock::CountAtMost(std::size_t value) const {
  // The 1 is first itself, which has no gap; a value below first would wrap the walk's unsigned
  // distance to its limit.
  return 1 + TGapWalk(gaps, first).Step(count - 1, value);
}

std::size_t TPositionBlock::PositionAt(std::size_t offset) const {
  TGapWalk walk(gaps, first);
  walk.Step(offset);
  return walk.Position();
}

void TPositionBlock::Positions(std::size_t* out) const {
  TGapWalk walk(gaps, first);
  out[0] = first;
  for (std::size_t k = 1; k < count; ++k) {
    walk.Step(1);
    out[k] = walk.Position();
  }
}
