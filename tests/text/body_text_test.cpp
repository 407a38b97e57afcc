// The body's text rules that the keys rely on: Backspace takes back one code
// point, a line break (CR LF) whole, and a lone CR or LF as the character it
// is.

#include "text/body_text.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
