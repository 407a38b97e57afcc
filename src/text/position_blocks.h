#pragma once
// A stack of blocks of ascending positions, each up to kMost long, their gaps
// kept end to end in one string: a block costs a head and a few bytes of
// gaps, where a position of its own would cost eight bytes, and moving a
// block to another stack copies only those bytes. What a head's first
// position and first index are counted from is the owner's to say.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/position_gaps.h"

class TPositionBlocks {
 public:
  static constexpr std::size_t kMost = 128;

  struct THead {
    std::size_t first;    // the block's first position, as its owner counts it
    std::size_t index;    // the block's place among all positions, likewise
    std::size_t count;    // its positions, at least one
    std::size_t gapsEnd;  // where its gaps end in the stack's string
  };

  bool Empty() const { return heads.empty(); }
  const std::vector<THead>& Heads() const { return heads; }
  const THead& Back() const { return heads.back(); }
  std::string_view GapsOf(std::size_t block) const;
  // The positions in all the blocks.
  std::size_t Positions() const { return positions; }

  // A block whose gaps are coded already, as in another stack.
  void Push(std::size_t first, std::size_t index, std::size_t count, std::string_view gaps);
  // A block of count positions, coded straight into the stack's string; first
  // is positions[0] as the owner counts it.
  void PushPositions(std::size_t first, std::size_t index, const std::size_t* positions,
                     std::size_t count);
  // A block of count positions the same gap apart.
  void PushEvenly(std::size_t first, std::size_t index, std::size_t count, std::size_t gap);
  void Pop();

 private:
  std::vector<THead> heads;
  std::string gaps;
  std::size_t positions = 0;
};

// A block as its absolute first position and index, with its gaps.
struct TPositionBlock {
  std::size_t first;
  std::size_t index;
  std::size_t count;
  std::string_view gaps;

  // How many of its positions are at most value, which is not below first.
  std::size_t CountAtMost(std::size_t value) const;
  std::size_t PositionAt(std::size_t offset) const;
  // Writes its positions, count of them, to out.
  void Positions(std::size_t* out) const;
};
