// The body's byte buffer against a plain byte string as its model: every
// edit applied to both, the whole text compared after each step, and slices
// and cuts that straddle the gap.

#include "text/gap_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "edit_steps.h"

namespace {

using namespace std::string_view_literals;

void ExpectSame(const TGapBuffer& buffer, const std::string& model) {
  ASSERT_EQ(buffer.Size(), model.size());
  ASSERT_EQ(buffer.Text(), model);
  for (std::size_t i = 0; i < model.size(); ++i) {
    ASSERT_EQ(buffer.At(i), model[i]) << "at " << i;
  }
}

struct TEditCase {
  std::string_view name;
  std::string_view start;
  std::vector<TEditStep> edits;
};

const TEditCase kEditCases[] = {
    {"TypingAtTheEnd", "", {Insert(0, "H"), Insert(1, "i"), Insert(2, "!")}},
    {"AnswerAboveTheSeparator",
     "\r\n--------\r\nHello",
     {Insert(0, "Th"), Insert(2, "anks"), Erase(5, 1)}},
    {"BackspaceAndRetype", "abcdef", {Erase(5, 1), Erase(4, 1), Insert(4, "XY"), Erase(0, 2)}},
    {"JumpingAroundMovesTheGapBothWays",
     "0123456789",
     {Insert(8, "a"), Insert(1, "b"), Insert(11, "c"), Erase(3, 4), Insert(0, "d")}},
    {"SplittingACrLfPair", "a\r\nb", {Insert(2, "x"), Erase(1, 1)}},
    {"EveryByteValue", "\x01\x7f\x80\xff\0\x1a"sv, {Insert(3, "\xed\xb3\xbf\0"sv), Erase(0, 1)}},
    {"EraseRunsPastTheEnd", "short", {Erase(2, 100), Insert(2, "op")}},
    {"EditsPastTheEndChangeNothing", "ab", {Insert(3, "x"), Erase(2, 1)}},
    {"AnInsertLargerThanTheGap",
     "x",
     {Insert(1, std::string_view("0123456789abcdefghijklmnopqrstuvwxyz"
                                 "0123456789abcdefghijklmnopqrstuvwxyz"
                                 "0123456789abcdefghijklmnopqrstuvwxyz")),
      Insert(0, "<")}},
};

class TGapBufferEdits : public testing::TestWithParam<TEditCase> {};

TEST_P(TGapBufferEdits, MatchesTheModelAfterEveryEdit) {
  const TEditCase& c = GetParam();
  TGapBuffer buffer{std::string(c.start)};
  std::string model(c.start);
  ExpectSame(buffer, model);
  for (std::size_t step = 0; step < c.edits.size(); ++step) {
    SCOPED_TRACE(step);
    Apply(c.edits[step], buffer, model);
    ExpectSame(buffer, model);
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, TGapBufferEdits, testing::ValuesIn(kEditCases), TCaseName());

// Long runs of edits at places of every kind, fixed seed: the same on every run.
TEST(TGapBufferModel, ThousandsOfRandomEditsMatchTheModel) {
  std::mt19937 random(20261224);
  std::string model = "Hello,\r\nsee you at ten.\r\n";
  TGapBuffer buffer{model};
  const std::string_view pieces[] = {"a", "\r\n", "\xc3\xa9", "typed text ", "\xff", ""};
  for (int step = 0; step < 5000; ++step) {
    const std::size_t position = random() % (model.size() + 2);
    const unsigned pick = random() % 6;
    if (pick < 2) {
      Apply(Erase(position, random() % 8), buffer, model);
    } else if (pick == 2) {
      // From a few bytes to all of them, most of which the buffer takes out whole.
      Apply(Cut(position, random() % (model.size() + 8)), buffer, model);
    } else {
      Apply(Insert(position, pieces[random() % std::size(pieces)]), buffer, model);
    }
    ASSERT_EQ(buffer.Size(), model.size()) << "step " << step;
  }
  ExpectSame(buffer, model);
}

TEST(TGapBufferSlices, SlicesOnEitherSideOfTheGapAndAcrossIt) {
  TGapBuffer buffer{std::string("0123456789")};
  buffer.Insert(5, "ab");  // the gap now follows "01234ab"
  const std::string model = "01234ab56789";
  for (std::size_t from = 0; from <= model.size() + 1; ++from) {
    for (std::size_t count = 0; count <= model.size() + 1; ++count) {
      EXPECT_EQ(buffer.Slice(from, count), from < model.size() ? model.substr(from, count) : "")
          << from << "+" << count;
    }
  }
}

// Every cut of a text whose gap stands at each place, inside the cut or on
// either side of it: what it gives back and what stays, and the buffer still
// editable after it, as typing goes on where the cut was. The text fills its
// storage and an erase makes the gap, so that the longer cuts take the
// storage and the shorter copy.
TEST(TGapBufferCuts, EveryCutWithTheGapAnywhere) {
  const std::string text = "0123456789abcdefghij";
  for (std::size_t gap = 0; gap + 2 <= text.size(); ++gap) {
    for (std::size_t from = 0; from <= text.size(); ++from) {
      for (std::size_t count = 0; count <= text.size(); ++count) {
        SCOPED_TRACE(testing::Message() << "gap " << gap << ", cut " << from << "+" << count);
        TGapBuffer buffer{text};
        std::string model = text;
        Apply(Erase(gap, 2), buffer, model);
        Apply(Cut(from, count), buffer, model);
        ExpectSame(buffer, model);
        Apply(Insert(std::min(from, model.size()), "typed"), buffer, model);
        Apply(Erase(0, 1), buffer, model);
        ExpectSame(buffer, model);
      }
    }
  }
}

}  // namespace
