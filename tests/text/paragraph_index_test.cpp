// Where the body's paragraphs start, kept by every edit, against the
// paragraph starts of a plain byte string recounted after each step: CR LF
// pairs made and broken at an edit's edges, edits far from the last one, and
// positions in every paragraph; each with blocks of pairs so short that the
// edits meet their edges, and as long as the body's, where runs of empty
// lines are cut by the edits.

#include "text/body_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "body_in_parts.h"
#include "case_name.h"
#include "edit_steps.h"

namespace {

// Paragraph 0 starts at 0; every CR LF starts the next one.
std::vector<std::size_t> LineStarts(std::string_view text) {
  std::vector<std::size_t> starts = {0};
  for (std::size_t q = 0; q + 1 < text.size(); ++q) {
    if (text[q] == '\r' && text[q + 1] == '\n') {
      starts.push_back(q + 2);
    }
  }
  return starts;
}

void ExpectLinesOf(const TBodyText& body, const std::string& model) {
  ASSERT_EQ(body.Bytes().Text(), model);
  const std::vector<std::size_t> starts = LineStarts(model);
  const TParagraphIndex& lines = body.Paragraphs();
  ASSERT_EQ(lines.ParagraphCount(), starts.size());
  for (std::size_t line = 0; line < starts.size(); ++line) {
    ASSERT_EQ(lines.ParagraphStart(line), starts[line]) << "line " << line;
  }
  std::size_t line = 0;
  for (std::size_t position = 0; position <= model.size(); ++position) {
    while (line + 1 < starts.size() && starts[line + 1] <= position) {
      ++line;
    }
    ASSERT_EQ(lines.ParagraphOf(position), line) << "position " << position;
  }
}

struct TLineCase {
  std::string_view name;
  std::string start;
  std::vector<TEditStep> steps;
};

std::string Repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t k = 0; k < times; ++k) {
    text += piece;
  }
  return text;
}

// Long enough for several of the body's blocks.
const std::string kEmptyLines = Repeated("\r\n", 700);
const std::string kLinesAndEmptyLines = Repeated("line\r\n\r\n\r\n\r\n\r\n", 130);
// Runs of empty lines of every length modulo a word's four, after lines
// that leave a block short, and one that a lone CR puts a byte off.
const std::string kRunsOfEmptyLines = "x\r\ny\r\n" + Repeated("\r\n", 37) + "z" +
                                      Repeated("\r\n", 9) + "\r" + Repeated("\r\n", 10) + "w" +
                                      Repeated("\r\n", 300) + "\r";
// What the steps insert into it: a step only views the bytes it inserts.
const std::string kRunsInserted[] = {Repeated("\r\n", 21), Repeated("\r\n", 6),
                                     Repeated("\r\n", 130) + "\r"};

constexpr std::size_t kBlockLengths[] = {1, 2, 5, TPositionBlocks::kMost};

const TLineCase kLineCases[] = {
    {"ReadWholeOnStart", "one\r\ntwo\r\n\r\nfour\rstill four\nand still", {}},
    {"ALfAfterALoneCrMakesABreak", "a\rb", {Insert(2, "\n")}},
    {"ACrBeforeALoneLfMakesABreak", "a\nb", {Insert(1, "\r")}},
    {"TypingBetweenCrAndLfBreaksThePair", "a\r\nb", {Insert(2, "x"), Erase(2, 1)}},
    {"ErasingTheLfOrTheCr", "a\r\nb\r\nc", {Erase(2, 1), Erase(3, 1)}},
    {"ErasingWhatStoodBetweenJoinsThePair", "a\rXY\nb", {Erase(2, 2)}},
    {"AnInsertEndingInCrBeforeALf", "a\nb", {Insert(1, "x\r")}},
    {"AnInsertStartingWithLfAfterACr", "a\rb", {Insert(2, "\nc\r\nd")}},
    {"TheReplySeparatorAboveTheOldBody",
     "Hello,\r\nsee you.\r\n",
     {Insert(0, "\r\n--------\r\n"), Insert(0, "Thanks.")}},
    {"EditsFarApartMoveTheSplitBothWays",
     "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8",
     {Insert(20, "\r\n"), Insert(1, "x"), Erase(18, 3), Insert(0, "\r\n"), Erase(5, 7)}},
    {"EraseToTheEnd", "a\r\nb\r\nc", {Erase(1, 100)}},
    {"EraseEverything", "\r\n\r\n", {Erase(0, 4), Insert(0, "\r\n")}},
    {"EmptyLinesCutInsideTheirRun",
     kEmptyLines,
     {Insert(501, "x"), Insert(600, "\r\n\r\n"), Erase(301, 2), Erase(2, 1), Insert(1399, "\n")}},
    {"EmptyLinesErasedAcrossBlocks", kEmptyLines, {Erase(3, 900), Erase(100, 1), Erase(0, 1)}},
    {"EmptyLinesPastedIntoEmptyLines", kEmptyLines, {Insert(700, kEmptyLines), Insert(1, "\r")}},
    {"RunsOfEmptyLinesOfEveryLength",
     kRunsOfEmptyLines,
     {Insert(6, kRunsInserted[0]), Insert(0, kRunsInserted[1]), Insert(3, "q\r"),
      Insert(900, kRunsInserted[2]), Erase(150, 7)}},
    {"GapsOfTwoLengthsEditedFarApart",
     kLinesAndEmptyLines,
     {Insert(1500, "a"), Insert(7, "\r\n"), Erase(900, 40), Insert(1800, "b"), Erase(0, 6)}},
    // An edit of most of the body drops whole blocks on either side of the
    // last edit, and cuts the blocks at its ends. The last edit erases, so
    // that the cut takes the body's storage.
    {"EverythingCutFromTheStart",
     kEmptyLines,
     {Cut(0, 1400), Insert(0, "\r\n\r\n"), Insert(1, "x")}},
    {"MostCutAfterTheLastEdit",
     kLinesAndEmptyLines,
     {Erase(0, 1), Cut(6, 1700), Insert(6, "\n"), Erase(4, 1)}},
    {"MostCutBeforeTheLastEdit",
     kLinesAndEmptyLines,
     {Erase(1818, 1), Cut(5, 1700), Insert(5, "\r\n")}},
    {"MostCutAroundTheLastEdit",
     kLinesAndEmptyLines,
     {Erase(900, 1), Cut(11, 1600), Erase(3, 2000)}},
    {"CutsEndingBetweenCrAndLf", kLinesAndEmptyLines, {Cut(7, 1500), Cut(0, 5), Cut(0, 1)}},
};

class TParagraphIndexEdits : public testing::TestWithParam<TLineCase> {};

TEST_P(TParagraphIndexEdits, StartsOfEveryParagraphAfterEveryStep) {
  const TLineCase& c = GetParam();
  for (const std::size_t blockLength : kBlockLengths) {
    SCOPED_TRACE(blockLength);
    TBodyText body{c.start, TUtf16Index::kStride, blockLength};
    std::string model(c.start);
    ExpectLinesOf(body, model);
    for (std::size_t step = 0; step < c.steps.size(); ++step) {
      SCOPED_TRACE(step);
      Apply(c.steps[step], body, model);
      ExpectLinesOf(body, model);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paragraphs, TParagraphIndexEdits, testing::ValuesIn(kLineCases),
                         TCaseName());

// CR and LF typed and deleted at random, fixed seed: pairs made and broken
// everywhere, edits near and far from each other.
// Blocks of five pairs, so that runs of equal gaps fit in one and edits cut them.
TEST(TParagraphIndexModel, RandomEditsOfLineEndsMatchTheRecount) {
  std::mt19937 random(24122026);
  std::string model = "Hello,\r\nsee\ryou\nat\r\nten.";
  TBodyText body{model, TUtf16Index::kStride, 5};
  const std::string_view pieces[] = {"\r",
                                     "\n",
                                     "\r\n",
                                     "a",
                                     "\n\r",
                                     "b\r\nc",
                                     "\r\n\r\n\r\n\r\n",
                                     "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"};
  for (int step = 0; step < 3000; ++step) {
    const std::size_t position = random() % (model.size() + 2);
    if (random() % 3 == 0) {
      Apply(Erase(position, random() % 12), body, model);
    } else {
      Apply(Insert(position, pieces[random() % std::size(pieces)]), body, model);
    }
    if (step % 50 == 0) {
      ExpectLinesOf(body, model);
    }
  }
  ExpectLinesOf(body, model);
}

// Long erases and cuts at random, after an edit at another random place,
// fixed seed: whole blocks dropped on either side of the split, and the
// blocks at the erased range's ends cut, where a pair stands right at an end
// or one byte from it.
TEST(TParagraphIndexModel, RandomLongErasesMatchTheRecount) {
  std::mt19937 random(26122024);
  const std::string_view pieces[] = {"\r\n", "a\r\n", "\r\n\r\n\r\n", "\r", "\n", "bc"};
  for (const std::size_t blockLength : kBlockLengths) {
    SCOPED_TRACE(blockLength);
    std::string model = kRunsOfEmptyLines;
    TBodyText body{model, TUtf16Index::kStride, blockLength};
    for (int step = 0; step < 400; ++step) {
      while (model.size() < 300) {
        Apply(Insert(random() % (model.size() + 1), pieces[random() % std::size(pieces)]), body,
              model);
      }
      Apply(Insert(random() % (model.size() + 1), pieces[random() % std::size(pieces)]), body,
            model);
      const std::size_t position = random() % model.size();
      const std::size_t count = random() % (model.size() - position + 1);
      Apply(step % 2 == 0 ? Cut(position, count) : Erase(position, count), body, model);
      ExpectLinesOf(body, model);
    }
  }
}

// The places where a large body's index is cut into two, three or four
// parts, built at once: its halves, thirds and quarters. The size is a multiple of twelve, so
// that each is exact.
constexpr std::size_t kLargeSize = (std::size_t{64} << 20) / 12 * 12;
constexpr std::size_t kPartCuts[] = {kLargeSize / 4, kLargeSize / 3, kLargeSize / 2,
                                     2 * kLargeSize / 3, 3 * kLargeSize / 4};

// Lines of a thousand bytes, and at each cut a line break that the cut parts:
// a CR at a part's end with its LF the next part's first byte, alone or
// inside a run of empty lines, or a lone CR there and a pair after it. The
// paragraph starts are the plain string's, around the cuts and after edits
// there.
TEST(TParagraphIndexModel, ALargeBodyBuiltInPartsMatchesTheRecount) {
  std::string text(kLargeSize, 'x');
  for (std::size_t q = 998; q + 1 < text.size(); q += 1000) {
    text.replace(q, 2, "\r\n");
  }
  const std::string kAtCuts[] = {Repeated("\r\n", 40), "\r\r\n", "\r\n"};
  for (std::size_t k = 0; k < std::size(kPartCuts); ++k) {
    const std::string& breaks = kAtCuts[k % std::size(kAtCuts)];
    const std::size_t start =
        breaks == "\r\r\n" ? kPartCuts[k] - 1 : kPartCuts[k] - breaks.size() / 2 - 1;
    text.replace(start, breaks.size(), breaks);
  }
  InEachCountOfParts(text, [](TBodyText& body, std::string& model) {
    const std::vector<std::size_t> starts = LineStarts(model);
    const TParagraphIndex& lines = body.Paragraphs();
    ASSERT_EQ(lines.ParagraphCount(), starts.size());
    for (std::size_t line = 0; line < starts.size(); ++line) {
      ASSERT_EQ(lines.ParagraphStart(line), starts[line]) << "line " << line;
    }
    for (const std::size_t cut : kPartCuts) {
      for (std::size_t position = cut - 50; position < cut + 50; ++position) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), position);
        ASSERT_EQ(lines.ParagraphOf(position), static_cast<std::size_t>(next - starts.begin()) - 1)
            << "position " << position;
      }
    }
    // Edits at the cuts: a pair broken, one made, and lines taken out across one.
    Apply(Insert(kPartCuts[0], "y"), body, model);
    Apply(Insert(kPartCuts[2] + 20, "\r\n"), body, model);
    Apply(Erase(kPartCuts[4] - 3000, 6000), body, model);
  });
}

}  // namespace
