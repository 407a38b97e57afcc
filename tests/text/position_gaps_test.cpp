// A block of positions held as gaps, read back against the positions
// themselves: gaps of one byte and of several, past 32 and 56 bits; runs of
// equal gaps, cut short of the run's length and stepped over halfway; and
// questions asked at, between and beyond the positions.

#include "text/position_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"

namespace {

struct TGapsCase {
  std::string_view name;
  std::vector<std::size_t> positions;
};

std::vector<std::size_t> Evenly(std::size_t first, std::size_t gap, std::size_t count) {
  std::vector<std::size_t> positions;
  for (std::size_t k = 0; k < count; ++k) {
    positions.push_back(first + k * gap);
  }
  return positions;
}

std::vector<std::size_t> Joined(std::vector<std::size_t> a, const std::vector<std::size_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr std::size_t k33Bits = std::size_t{1} << 33;

const TGapsCase kGapsCases[] = {
    {"OnePosition", {7}},
    {"GapsOfOneByte", {0, 2, 5, 6, 100, 227}},
    {"GapsOfSeveralBytes", {3, 131, 20000, 20128, 3000000}},
    {"GapsPast32Bits", {5, 5 + k33Bits, 6 + k33Bits, 6 + 3 * k33Bits}},
    {"GapsPast56Bits", {1, (std::size_t{1} << 57) + 1, (std::size_t{1} << 62) + 9}},
    {"TwoEqualGapsAreNoRun", {10, 12, 14, 17}},
    {"ARunOfEmptyLines", Evenly(40, 2, 128)},
    {"ARunOfLongGaps", Evenly(9, 300, 40)},
    {"ARunOfGapsPast32Bits", Evenly(1, k33Bits + 3, 6)},
    {"RunsOfTwoLengthsAfterEachOther", Joined(Evenly(0, 2, 10), Evenly(21, 7, 10))},
    {"ARunBetweenSingleGaps", Joined(Joined({0, 1000}, Evenly(1002, 2, 20)), {1100, 1103})},
};

class TPositionGaps : public testing::TestWithParam<TGapsCase> {};

TEST_P(TPositionGaps, EveryPositionAndEveryCountComesBack) {
  const std::vector<std::size_t>& positions = GetParam().positions;
  std::string gaps;
  AppendGaps(positions.data(), positions.size(), gaps);
  const TPositionBlock block{positions[0], 0, positions.size(), gaps};

  std::vector<std::size_t> read(positions.size());
  block.Positions(read.data());
  EXPECT_EQ(read, positions);
  for (std::size_t k = 0; k < positions.size(); ++k) {
    ASSERT_EQ(block.PositionAt(k), positions[k]) << "position " << k;
    ASSERT_EQ(block.CountAtMost(positions[k]), k + 1) << "at position " << k;
    if (k + 1 < positions.size() && positions[k + 1] - positions[k] > 1) {
      ASSERT_EQ(block.CountAtMost(positions[k + 1] - 1), k + 1) << "after position " << k;
    }
  }
  EXPECT_EQ(block.CountAtMost(SIZE_MAX), positions.size());
}

INSTANTIATE_TEST_SUITE_P(Blocks, TPositionGaps, testing::ValuesIn(kGapsCases), TCaseName());

// A run of empty lines takes a few bytes however many lines it holds.
TEST(TPositionGapsSize, ARunTakesAFewBytes) {
  const std::vector<std::size_t> positions = Evenly(0, 2, TPositionBlocks::kMost);
  std::string gaps;
  AppendGaps(positions.data(), positions.size(), gaps);
  EXPECT_LE(gaps.size(), 4u);
}

// Blocks pushed and popped keep their own gaps, whatever was pushed after.
TEST(TPositionBlocksStack, PoppingLeavesTheBlocksBelowAsTheyWere) {
  TPositionBlocks blocks;
  const std::vector<std::size_t> first = {4, 6, 8, 10, 30};
  const std::vector<std::size_t> second = {100, 1000};
  std::string gaps;
  AppendGaps(first.data(), first.size(), gaps);
  blocks.Push(first[0], 0, first.size(), gaps);
  gaps.clear();
  AppendGaps(second.data(), second.size(), gaps);
  blocks.Push(second[0], first.size(), second.size(), gaps);
  EXPECT_EQ(blocks.Positions(), 7u);
  blocks.Pop();
  blocks.Push(second[0], first.size(), second.size(), gaps);
  blocks.Pop();
  EXPECT_EQ(blocks.Positions(), first.size());
  const TPositionBlock block{first[0], 0, first.size(), blocks.GapsOf(0)};
  std::vector<std::size_t> read(first.size());
  block.Positions(read.data());
  EXPECT_EQ(read, first);
}

}  // namespace
