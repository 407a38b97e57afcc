// The body's text rules that the keys rely on: Backspace takes back one code
// point, a line break (CR LF) whole, and a lone CR or LF as the character it
// is; and a large body, whose indexes are built at the same time, counted as
// a small one is.

#include "text/body_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "case_name.h"

namespace {

struct TBackCase {
  const char* name;
  std::string text;
  std::size_t position;
  std::size_t expected;
};

const TBackCase kBackCases[] = {
    {"at_the_start", "abc", 0, 0},
    {"ascii", "abc", 2, 1},
    {"two_byte_letter", "a\xC3\xA9", 3, 1},
    {"combining_mark_alone", "e\xCC\x81", 3, 1},
    {"four_byte_emoji", "a\xF0\x9F\x98\x80", 5, 1},
    {"escaped_byte", "a\xED\xB2\x80", 4, 1},
    {"line_break_whole", "ab\r\ncd", 4, 2},
    {"lone_lf", "ab\ncd", 3, 2},
    {"lone_cr", "ab\rcd", 3, 2},
    {"cr_before_cr_lf", "a\r\r\nb", 4, 2},
    {"past_the_end", "abc", 9, 2},
};

class BodyTextBack : public testing::TestWithParam<TBackCase> {};

TEST_P(BodyTextBack, ThePreviousCodePointIsWhatBackspaceTakes) {
  const TBodyText text(GetParam().text);
  EXPECT_EQ(text.PreviousCodePoint(GetParam().position), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, BodyTextBack, testing::ValuesIn(kBackCases), TCaseName());

// Lines of 16 bytes: 11 UTF-16 units, 10 characters with the line break one.
TEST(BodyTextIndexes, ALargeBodyCountsParagraphsAndCharactersAsASmallOneDoes) {
  constexpr std::string_view kLine = "ab \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\r\n";
  constexpr std::size_t kLines = (std::size_t{24} << 20) / kLine.size();
  std::string bytes;
  bytes.reserve(kLines * kLine.size());
  for (std::size_t line = 0; line < kLines; ++line) {
    bytes += kLine;
  }
  const TBodyText text(std::move(bytes));
  EXPECT_EQ(text.Paragraphs().ParagraphCount(), kLines + 1);
  EXPECT_EQ(text.Paragraphs().ParagraphStart(kLines), kLines * kLine.size());
  EXPECT_EQ(text.Utf16().Units(), kLines * 11);
  for (const std::size_t line : {std::size_t{0}, std::size_t{1}, kLines / 3, kLines - 1}) {
    SCOPED_TRACE(line);
    const std::size_t start = line * kLine.size();
    EXPECT_EQ(text.Paragraphs().ParagraphStart(line), start);
    EXPECT_EQ(text.Paragraphs().ParagraphOf(start + 15), line);
    EXPECT_EQ(text.CharacterOf(start + 10), line * 10 + 7);
    EXPECT_EQ(text.PositionOfCharacter(line * 10 + 9), start + 14);
  }
}

}  // namespace
