// The cuts of a long paragraph: the two questions agree with a cut-by-cut
// reading of random paragraphs, every piece stays within twice the grid, and
// an edit moves no space cut but those near it, so the pieces beyond keep
// their text.

#include "text/piece_cuts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Words of a few letters, some with a two-byte letter, and long runs
// without a space, where only the grid cuts.
std::string RandomParagraph(std::mt19937& random, std::size_t size) {
  std::string text;
  while (text.size() < size) {
    const auto length = std::uniform_int_distribution<int>(1, 8)(random);
    const bool run = std::uniform_int_distribution<int>(0, 20)(random) == 0;
    for (int letter = 0; letter < (run ? 60 : length); ++letter) {
      text += std::uniform_int_distribution<int>(0, 5)(random) == 0 ? "\xC3\xA9" : "a";
    }
    text += ' ';
  }
  return text;
}

std::vector<std::size_t> EveryCut(const TPieceCuts& cuts, const TGapBuffer& text, std::size_t start,
                                  std::size_t end) {
  std::vector<std::size_t> found;
  for (std::size_t at = start; at <= end; ++at) {
    if (cuts.IsCut(text, start, end, at)) {
      found.push_back(at);
    }
  }
  return found;
}

struct TCutsCase {
  std::size_t grid;
  unsigned spacing;
};

TEST(PieceCuts, TheQuestionsAgreeWithEveryCutAndNoPieceOutgrowsTwoGrids) {
  std::mt19937 random(20250314);
  for (const TCutsCase settings : {TCutsCase{8, 1}, TCutsCase{16, 3}, TCutsCase{32, 15}}) {
    const TPieceCuts cuts(settings.grid, settings.spacing);
    for (int round = 0; round < 20; ++round) {
      const std::string prefix = "ab\r\n";
      const std::string paragraph = RandomParagraph(random, 300);
      const TGapBuffer text(prefix + paragraph + "\r\nz");
      const std::size_t start = prefix.size();
      const std::size_t end = start + paragraph.size();
      const std::vector<std::size_t> every = EveryCut(cuts, text, start, end);
      for (std::size_t piece = 1; piece < every.size(); ++piece) {
        ASSERT_LE(every[piece] - every[piece - 1], 2 * settings.grid + 4);
      }
      std::size_t next = 1;
      for (std::size_t at = start; at < end; ++at) {
        while (every[next] <= at) {
          ++next;
        }
        ASSERT_EQ(cuts.CutAtOrBefore(text, start, end, at), every[next - 1]) << "at " << at;
        ASSERT_EQ(cuts.CutAfter(text, start, end, at), every[next]) << "after " << at;
      }
    }
  }
}

TEST(PieceCuts, AnEditMovesOnlyTheSpaceCutsNearIt) {
  std::mt19937 random(7);
  const TPieceCuts cuts(16, 3);
  for (int round = 0; round < 50; ++round) {
    const std::string paragraph = RandomParagraph(random, 400);
    TGapBuffer text(paragraph);
    const std::vector<std::size_t> before = EveryCut(cuts, text, 0, paragraph.size());
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, 300)(random);
    text.Insert(at, "xyz w");
    const std::vector<std::size_t> after = EveryCut(cuts, text, 0, paragraph.size() + 5);
    for (const std::size_t cut : before) {
      // A space cut reads the eight bytes before it.
      if (cut < at + 8 || !cuts.IsSpaceCut(TGapBuffer(paragraph), 0, cut)) {
        continue;
      }
      EXPECT_NE(std::find(after.begin(), after.end(), cut + 5), after.end())
          << "the space cut at " << cut << " moved with an insert at " << at;
    }
    for (const std::size_t cut : before) {
      if (cut + 1 < at) {
        EXPECT_NE(std::find(after.begin(), after.end(), cut), after.end())
            << "the cut at " << cut << " before an insert at " << at << " went";
      }
    }
  }
}

}  // namespace
