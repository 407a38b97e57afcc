// The cuts of a long paragraph: the two questions agree with a cut-by-cut
// reading, every piece is between the least and the longest length, a cut
// falls where a line may break, else at a cluster's start, else at a
// character's, a cut depends on nothing but the bytes near it and its
// offset in the paragraph, and the cuts kept are forgotten when told.

#include "text/piece_cuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "text/utf8_bytes.h"

namespace {

const TSpaceBreakTest kBreaks;
// Small enough for paragraphs of a few kilobytes to hold many pieces.
constexpr std::size_t kGrid = 256;
constexpr std::size_t kLeast = 128;
constexpr std::size_t kStep = 16;
constexpr std::string_view kAcute = "\xCC\x81";  // a combining mark

// Words of a few letters, some with a two-byte letter or a combining accent,
// and now and then a run without a space, where only the grid cuts.
std::string Prose(std::mt19937& random, std::size_t size) {
  std::string text;
  while (text.size() < size) {
    const auto length = std::uniform_int_distribution<int>(1, 8)(random);
    const bool run = std::uniform_int_distribution<int>(0, 20)(random) == 0;
    for (int letter = 0; letter < (run ? 150 : length); ++letter) {
      const int kind = std::uniform_int_distribution<int>(0, 7)(random);
      text += kind == 0 ? "\xC3\xA9" : "a";
      if (kind == 1) {
        text += kAcute;
      }
    }
    text += ' ';
  }
  return text;
}

// One letter with a tail of accents, longer than any piece.
std::string OneCluster(std::mt19937&, std::size_t size) {
  std::string text = "wo e";
  while (text.size() < size) {
    text += kAcute;
  }
  return text;
}

std::string LettersWithAccents(std::mt19937& random, std::size_t size) {
  std::string text;
  while (text.size() < size) {
    text += "x";
    for (int accent = std::uniform_int_distribution<int>(0, 2)(random); accent > 0; --accent) {
      text += kAcute;
    }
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

bool StartsCombiningMark(const std::string& text, std::size_t at) {
  return text.compare(at, kAcute.size(), kAcute) == 0;
}

struct TParagraphCase {
  const char* name;
  std::function<std::string(std::mt19937&, std::size_t)> make;
  // Whether every cut falls at a cluster's start.
  bool clusters;
};

const TParagraphCase kParagraphs[] = {
    {"prose", Prose, true},
    {"one cluster longer than a piece", OneCluster, false},
    {"letters with accents and no space", LettersWithAccents, true},
};

TEST(PieceCuts, TheQuestionsAgreeWithEveryCutAndEveryPieceKeepsItsBounds) {
  std::mt19937 random(20250314);
  const TPieceCuts cuts(kBreaks, kGrid, kLeast, kStep);
  for (const TParagraphCase& paragraphCase : kParagraphs) {
    SCOPED_TRACE(paragraphCase.name);
    for (int round = 0; round < 10; ++round) {
      const std::string prefix = "ab\r\n";
      const std::string paragraph = paragraphCase.make(random, 3000);
      const std::string whole = prefix + paragraph + "\r\nz";
      const TGapBuffer text(whole);
      const std::size_t start = prefix.size();
      const std::size_t end = start + paragraph.size();
      const std::vector<std::size_t> every = EveryCut(cuts, text, start, end);
      ASSERT_GT(every.size(), 2u);
      for (std::size_t piece = 1; piece < every.size(); ++piece) {
        const std::size_t length = every[piece] - every[piece - 1];
        ASSERT_LE(length, cuts.LongestPiece());
        // Inside a long cluster pieces are a step long, so that shaping one
        // costs little.
        // The last piece of a cluster takes the rest, less than a step more.
        const std::size_t steps = every[piece] == end ? 2 : 1;
        if (StartsCombiningMark(whole, every[piece - 1])) {
          ASSERT_LE(length, steps * cuts.ClusterStep() + 3)
              << "a long piece of a cluster at " << every[piece - 1];
        } else if (!StartsCombiningMark(whole, every[piece])) {
          ASSERT_GE(length, kLeast);
        }
      }
      for (std::size_t cut = 1; cut + 1 < every.size(); ++cut) {
        const std::size_t at = every[cut];
        ASSERT_FALSE(IsContinuation(whole[at])) << "inside a character at " << at;
        if (paragraphCase.clusters) {
          ASSERT_FALSE(StartsCombiningMark(whole, at)) << "before an accent at " << at;
        }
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

// In prose a grid point finds a space within a quarter grid before it, so
// every cut follows a space but inside a run without one longer than that.
TEST(PieceCuts, ProseIsCutOnlyAfterASpaceOrInsideALongRun) {
  std::mt19937 random(11);
  const TPieceCuts cuts(kBreaks, kGrid, kLeast, kStep);
  for (int round = 0; round < 20; ++round) {
    const std::string paragraph = Prose(random, 3000);
    const TGapBuffer text(paragraph);
    for (const std::size_t cut : EveryCut(cuts, text, 0, paragraph.size())) {
      if (cut == 0 || cut == paragraph.size() || paragraph[cut - 1] == ' ') {
        continue;
      }
      const std::size_t before = paragraph.rfind(' ', cut);
      const std::size_t after = paragraph.find(' ', cut);
      const std::size_t runStart = before == std::string::npos ? 0 : before + 1;
      const std::size_t runEnd = after == std::string::npos ? paragraph.size() : after;
      EXPECT_GE(runEnd - runStart, kGrid / 4) << "a cut inside a short word at " << cut;
    }
  }
}

TEST(PieceCuts, ACutDependsOnlyOnTheBytesNearItAndItsOffset) {
  std::mt19937 random(7);
  const TPieceCuts cuts(kBreaks, kGrid, kLeast, kStep);
  // A grid length, so that the grid's points beyond move with the text.
  const std::string inserted = "xyz w" + std::string(kGrid - 6, 'q') + " ";
  for (int round = 0; round < 50; ++round) {
    const std::string paragraph = Prose(random, 6000);
    TGapBuffer text(paragraph);
    const std::vector<std::size_t> before = EveryCut(cuts, text, 0, paragraph.size());
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, 2500)(random);
    text.Insert(at, inserted);
    cuts.Forget();
    const std::vector<std::size_t> after =
        EveryCut(cuts, text, 0, paragraph.size() + inserted.size());
    const auto has = [&](std::size_t cut) {
      return std::find(after.begin(), after.end(), cut) != after.end();
    };
    for (const std::size_t cut : before) {
      if (cut + cuts.Reach() < at) {
        EXPECT_TRUE(has(cut)) << "the cut at " << cut << " before an insert at " << at << " went";
      }
      if (cut > at + cuts.Reach() && cut + kLeast < paragraph.size()) {
        EXPECT_TRUE(has(cut + inserted.size()))
            << "the cut at " << cut << " did not move with an insert at " << at;
      }
    }
  }
}

// The cuts kept between questions: an edit that keeps the paragraph's length
// but turns its spaces into letters moves them, and after Forget they are
// those of a test that never saw the text before.
TEST(PieceCuts, AfterForgetTheCutsAreThoseOfTheNewText) {
  std::mt19937 random(11);
  const TPieceCuts cuts(kBreaks, kGrid, kLeast, kStep);
  for (int round = 0; round < 20; ++round) {
    // Fewer grid points than the cuts kept.
    std::string paragraph = Prose(random, 5 * kGrid);
    TGapBuffer text(paragraph);
    EveryCut(cuts, text, 0, paragraph.size());
    std::replace(paragraph.begin(), paragraph.end(), ' ', 'b');
    text.Erase(0, paragraph.size());
    text.Insert(0, paragraph);
    cuts.Forget();
    const TPieceCuts fresh(kBreaks, kGrid, kLeast, kStep);
    EXPECT_EQ(EveryCut(cuts, text, 0, paragraph.size()),
              EveryCut(fresh, text, 0, paragraph.size()));
  }
}

}  // namespace
