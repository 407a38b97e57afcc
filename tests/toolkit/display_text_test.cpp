// The body's UTF-8 as Qt text: on the screen every character that would be
// invisible or break the line is one visible unit that maps back to its
// bytes; for the clipboard and a screen reader a line break reads as "\n";
// and text from outside comes in with every kind of line break as CR LF.

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "toolkit/body/display_text.h"

namespace {

struct TScreenCase {
  const char* name;
  std::string_view utf8;
  std::u16string_view text;
  std::vector<std::uint32_t> byteOf;
  std::vector<int> standIns = {};
  std::vector<int> escapes = {};
};

const TScreenCase kScreenCases[] = {
    {.name = "Plain", .utf8 = "ab", .text = u"ab", .byteOf = {0, 1, 2}},
    {.name = "LoneCr",
     .utf8 = "a\rb",
     .text = u"a\u240Db",
     .byteOf = {0, 1, 2, 3},
     .standIns = {1}},
    {.name = "LoneLf",
     .utf8 = "a\nb",
     .text = u"a\u240Ab",
     .byteOf = {0, 1, 2, 3},
     .standIns = {1}},
    {.name = "LineSeparator",
     .utf8 = "a\u2028b",
     .text = u"a\u2424b",
     .byteOf = {0, 1, 4, 5},
     .standIns = {1}},
    {.name = "ParagraphSeparator",
     .utf8 = "a\u2029b",
     .text = u"a\u00B6b",
     .byteOf = {0, 1, 4, 5},
     .standIns = {1}},
    {.name = "LowestEscape",
     .utf8 = "a\xED\xB2\x80"
             "b",
     .text = u"a\uFFFDb",
     .byteOf = {0, 1, 4, 5},
     .standIns = {1},
     .escapes = {1}},
    {.name = "HighestEscape",
     .utf8 = "\xED\xB3\xBF",
     .text = u"\uFFFD",
     .byteOf = {0, 3},
     .standIns = {0},
     .escapes = {0}},
    // A real U+FFFD in the text is a character like any other.
    {.name = "ReplacementCharacterItself", .utf8 = "\uFFFD", .text = u"\uFFFD", .byteOf = {0, 3}},
    {.name = "Astral", .utf8 = "a\U0001F600b", .text = u"a\U0001F600b", .byteOf = {0, 1, 1, 5, 6}},
    {.name = "CombiningMark", .utf8 = "e\u0301", .text = u"e\u0301", .byteOf = {0, 1, 3}},
    {.name = "Mixed",
     .utf8 = "\r\xED\xB2\xA0\U0001F600\n\u00E9",
     .text = u"\u240D\uFFFD\U0001F600\u240A\u00E9",
     .byteOf = {0, 1, 4, 4, 8, 9, 11},
     .standIns = {0, 1, 4},
     .escapes = {1}},
    {.name = "Empty", .utf8 = "", .text = u"", .byteOf = {0}},
};

class ScreenTextCase : public ::testing::TestWithParam<TScreenCase> {};

TEST_P(ScreenTextCase, ShowsEachHiddenCharacterAsOneUnitThatMapsToItsBytes) {
  const TScreenCase& row = GetParam();
  const TDisplayText display = ScreenText(row.utf8);
  EXPECT_EQ(display.text, QString::fromStdU16String(std::u16string(row.text)));
  EXPECT_EQ(display.byteOf, row.byteOf);
  EXPECT_EQ(display.standIns, row.standIns);
  EXPECT_EQ(display.escapes, row.escapes);
  // Every character's first unit and the end map back to the same offset.
  for (std::size_t unit = 0; unit < row.byteOf.size(); ++unit) {
    SCOPED_TRACE(unit);
    const std::size_t offset = row.byteOf[unit];
    EXPECT_EQ(display.ByteOfUnit(static_cast<int>(unit)), offset);
    if (unit == 0 || row.byteOf[unit - 1] != offset) {
      EXPECT_EQ(display.UnitOfByte(offset), static_cast<int>(unit));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DisplayText, ScreenTextCase, ::testing::ValuesIn(kScreenCases),
                         TCaseName());

struct TReadableCase {
  const char* name;
  std::string_view utf8;
  std::u16string_view text;
};

const TReadableCase kReadableCases[] = {
    {.name = "LineBreak", .utf8 = "one\r\ntwo\r\n", .text = u"one\ntwo\n"},
    {.name = "LoneCrAndLf", .utf8 = "a\rb\nc", .text = u"a\rb\nc"},
    {.name = "CrBeforeLineBreak", .utf8 = "a\r\r\nb", .text = u"a\r\nb"},
    {.name = "Escapes", .utf8 = "x\xED\xB2\x80y\xED\xB3\xBF", .text = u"x\uFFFDy\uFFFD"},
    {.name = "Separators", .utf8 = "a\u2028b\u2029c", .text = u"a\u2028b\u2029c"},
    {.name = "Astral", .utf8 = "\U0001F600", .text = u"\U0001F600"},
};

class ReadableTextCase : public ::testing::TestWithParam<TReadableCase> {};

TEST_P(ReadableTextCase, ReadsLineBreaksAsNewlinesAndEscapesAsReplacement) {
  const TReadableCase& row = GetParam();
  EXPECT_EQ(ReadableText(row.utf8), QString::fromStdU16String(std::u16string(row.text)));
}

INSTANTIATE_TEST_SUITE_P(DisplayText, ReadableTextCase, ::testing::ValuesIn(kReadableCases),
                         TCaseName());

struct TBodyBytesCase {
  const char* name;
  std::u16string_view text;
  std::string_view utf8;
};

const TBodyBytesCase kBodyBytesCases[] = {
    {.name = "Newline", .text = u"a\nb", .utf8 = "a\r\nb"},
    {.name = "CarriageReturn", .text = u"a\rb", .utf8 = "a\r\nb"},
    {.name = "CrLf", .text = u"a\r\nb", .utf8 = "a\r\nb"},
    {.name = "ParagraphSeparator", .text = u"a\u2029b", .utf8 = "a\r\nb"},
    {.name = "LineSeparatorKept", .text = u"a\u2028b", .utf8 = "a\u2028b"},
    // Each break counts once: a CR before CR LF, and LF CR, are two of them.
    {.name = "CrThenCrLf", .text = u"a\r\r\nb", .utf8 = "a\r\n\r\nb"},
    {.name = "LfThenCr", .text = u"a\n\rb", .utf8 = "a\r\n\r\nb"},
    {.name = "BreaksAtTheEnds", .text = u"\nmiddle\r", .utf8 = "\r\nmiddle\r\n"},
    {.name = "NonAscii", .text = u"\u00E9\U0001F600", .utf8 = "\u00E9\U0001F600"},
    {.name = "Empty", .text = u"", .utf8 = ""},
};

class BodyBytesCase : public ::testing::TestWithParam<TBodyBytesCase> {};

TEST_P(BodyBytesCase, TakesEveryLineBreakAsCrLf) {
  const TBodyBytesCase& row = GetParam();
  EXPECT_EQ(BodyBytesOf(QString::fromStdU16String(std::u16string(row.text))), row.utf8);
}

INSTANTIATE_TEST_SUITE_P(DisplayText, BodyBytesCase, ::testing::ValuesIn(kBodyBytesCases),
                         TCaseName());

// What is copied out of a body comes back as the same bytes when pasted.
TEST(DisplayText, ReadableTextOfABodyComesBackAsItsBytes) {
  constexpr std::string_view kBody = "Dear Anna,\r\n\r\n\u00E9t\u00E9 \U0001F600\u2028end\r\n";
  EXPECT_EQ(BodyBytesOf(ReadableText(kBody)), kBody);
}

struct TEscapeCase {
  const char* name;
  std::string_view utf8;
  bool escaped;
  unsigned char byte = 0;
};

const TEscapeCase kEscapeCases[] = {
    {.name = "Lowest", .utf8 = "\xED\xB2\x80", .escaped = true, .byte = 0x80},
    {.name = "Highest", .utf8 = "\xED\xB3\xBF", .escaped = true, .byte = 0xFF},
    {.name = "FollowedByText", .utf8 = "\xED\xB2\xA9rest", .escaped = true, .byte = 0xA9},
    {.name = "SurrogateBelowTheEscapes", .utf8 = "\xED\xB1\xBF", .escaped = false},
    {.name = "LastBeforeSurrogates", .utf8 = "\xED\x9F\xBF", .escaped = false},
    {.name = "PrivateUse", .utf8 = "\xEE\x80\x80", .escaped = false},
    {.name = "Ascii", .utf8 = "a", .escaped = false},
    {.name = "Truncated", .utf8 = "\xED\xB2", .escaped = false},
    {.name = "Empty", .utf8 = "", .escaped = false},
};

class EscapedByteCase : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(EscapedByteCase, TellsTheByteOfAnEscapeOnly) {
  const TEscapeCase& row = GetParam();
  unsigned char byte = 0;
  EXPECT_EQ(EscapedByte(row.utf8, byte), row.escaped);
  if (row.escaped) {
    EXPECT_EQ(byte, row.byte);
  }
}

INSTANTIATE_TEST_SUITE_P(DisplayText, EscapedByteCase, ::testing::ValuesIn(kEscapeCases),
                         TCaseName());

}  // namespace
