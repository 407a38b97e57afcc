// Random numbers: every draw inside its range, every value of a small range
// reached about equally often, and the clock seed changing the sequence.

#include "runtime/random_source.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

std::vector<int> Draws(TRandom& random, int range, int count) {
  std::vector<int> draws;
  for (int index = 0; index < count; ++index) {
    draws.push_back(random.Random(range));
  }
  return draws;
}

TEST(TRandom, DrawsEveryValueOfTheRangeAndNothingOutside) {
  constexpr int kRange = 51;
  constexpr int kDrawCount = 51'000;
  TRandom random;
  random.Randomize();
  std::array<int, kRange> seen{};
  for (int draw : Draws(random, kRange, kDrawCount)) {
    ASSERT_GE(draw, 0);
    ASSERT_LT(draw, kRange);
    ++seen[static_cast<size_t>(draw)];
  }
  // 1000 expected per value; a fair draw stays far inside these bounds.
  for (int value = 0; value < kRange; ++value) {
    EXPECT_GT(seen[static_cast<size_t>(value)], 800) << value;
    EXPECT_LT(seen[static_cast<size_t>(value)], 1200) << value;
  }
}

TEST(TRandom, RangeOfOneOrLessGivesZero) {
  TRandom random;
  random.Randomize();
  for (int range : {1, 0, -5}) {
    EXPECT_EQ(random.Random(range), 0) << range;
  }
}

TEST(TRandom, RandomizeSeedsFromTheClock) {
  TRandom unseeded;
  TRandom first;
  TRandom second;
  first.Randomize();
  second.Randomize();
  const std::vector<int> fixed = Draws(unseeded, 1'000'000'000, 8);
  const std::vector<int> firstDraws = Draws(first, 1'000'000'000, 8);
  const std::vector<int> secondDraws = Draws(second, 1'000'000'000, 8);
  EXPECT_NE(firstDraws, fixed);
  EXPECT_NE(secondDraws, fixed);
  EXPECT_NE(firstDraws, secondDraws);
}

}  // namespace
