// format=flowed decoding: soft breaks joined, space-stuffing taken off, quote
// depth kept apart, the signature separator left alone, delsp honoured.

#include "host/flowed_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Feeds a table of format=flowed texts through UnflowText and compares the whole result with the
// expected text. Each row becomes a test of its own, carrying the DelSp setting that decides
// whether the space of a soft break survives the join.
struct TFlowedCase {
  std::string_view name;
  std::string_view text;
  TDeleteSpace deleteSpace;
  std::string_view expected;
};

// Two rows show what happens when a line ends in a space but cannot be joined. In the signature
// case "Regards " stops before "-- " and loses its space, since DelSp is on, while "Anna " and
// "Berg" become "AnnaBerg". In the change-of-depth case DelSp is off, so "> quoted " keeps its
// space. Quote marks are written out anew, which is why ">b" comes back as "> b" and "> " as ">".
constexpr TFlowedCase kFlowedCases[] = {
    {.name = "SoftBreaksJoinAParagraph",
     .text = "One two \nthree four \nfive.\nNext line.\n",
     .deleteSpace = TDeleteSpace::No,
     .expected = "One two three four five.\nNext line.\n"},
    {.name = "DelSpTakesTheSpaceOfTheSoftBreak",
     .text = "Donaudampfschiff \nfahrt ist lang.\n",
     .deleteSpace = TDeleteSpace::Yes,
     .expected = "Donaudampfschifffahrt ist lang.\n"},
    {.name = "OneStuffedSpaceIsTakenOff",
     .text = " From here on\n  indented\n >not a quote\n",
     .deleteSpace = TDeleteSpace::No,
     .expected = "From here on\n indented\n>not a quote\n"},
    {.name = "QuotedLinesJoinWithinTheirDepth",
     .text = ">> deep \n>> er\n> shallow \n> too\nown\n",
     .deleteSpace = TDeleteSpace::No,
     .expected = ">> deep er\n> shallow too\nown\n"},
    {.name = "AChangeOfDepthEndsTheParagraph",
     .text = "> quoted \nanswer\n",
     .deleteSpace = TDeleteSpace::No,
     .expected = "> quoted \nanswer\n"},
    {.name = "SignatureSeparatorIsNeverFlowed",
     .text = "Regards \n-- \nAnna \nBerg\n",
     .deleteSpace = TDeleteSpace::Yes,
     .expected = "Regards\n-- \nAnnaBerg\n"},
    {.name = "EmptyAndQuotedEmptyLinesStay",
     .text = "a\n\n>\n> \n>b\n",
     .deleteSpace = TDeleteSpace::No,
     .expected = "a\n\n>\n>\n> b\n"},
    {.name = "AnOpenParagraphAtTheEndIsEnded",
     .text = "last words ",
     .deleteSpace = TDeleteSpace::Yes,
     .expected = "last words\n"},
};

class FlowedText : public ::testing::TestWithParam<TFlowedCase> {};

TEST_P(FlowedText, JoinsTheParagraphs) {
  EXPECT_EQ(UnflowText(GetParam().text, GetParam().deleteSpace), GetParam().expected);
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Cases, FlowedText, ::testing::ValuesIn(kFlowedCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
