// The body's UTF-8 as other programs read it: for the clipboard and a screen
// reader a line break reads as "\n" and an escape as U+FFFD; text from outside
// comes in with every kind of line break as CR LF; and an escape tells its
// byte.

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "case_name.h"
#include "toolkit/readable_text.h"

namespace {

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

INSTANTIATE_TEST_SUITE_P(ReadableText, ReadableTextCase, ::testing::ValuesIn(kReadableCases),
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

INSTANTIATE_TEST_SUITE_P(ReadableText, BodyBytesCase, ::testing::ValuesIn(kBodyBytesCases),
                         TCaseName());

// What is copied out of a body comes back as the same bytes when pasted.
TEST(ReadableText, OfABodyComesBackAsItsBytes) {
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

INSTANTIATE_TEST_SUITE_P(ReadableText, EscapedByteCase, ::testing::ValuesIn(kEscapeCases),
                         TCaseName());

}  // namespace
