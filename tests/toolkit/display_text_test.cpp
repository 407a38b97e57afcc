// The body's UTF-8 as the screen's Qt text: every character that would be
// invisible or break the line is one visible unit that maps back to its
// bytes.

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "toolkit/body/display_text.h"

namespace {

// Passes each row's UTF-8 to ScreenText and compares the returned text and its three lists with
// the row. byteOf has an entry for every UTF-16 unit and a last one for the end, so it is one
// longer than the text. standIns and escapes hold unit indexes, and a unit listed in escapes is in
// standIns too. The test then walks byteOf to check the mapping in both directions.
struct TScreenCase {
  const char* name;
  std::string_view utf8;
  std::u16string_view text;
  std::vector<std::uint32_t> byteOf;
  std::vector<int> standIns = {};
  std::vector<int> escapes = {};
};

// In Mixed the three-byte escape at byte 1 becomes the single unit 1, and the emoji at byte 4
// takes units 2 and 3, so the line feed at byte 8 is unit 4. The literal of LowestEscape is split
// because a b right after \x80 would be read as another hex digit.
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
    // A surrogate pair has two units at one offset. In Astral, units 1 and 2 both map to byte 1,
    // but byte 1 maps back to unit 1 alone, so the second half is left out here.
    if (unit == 0 || row.byteOf[unit - 1] != offset) {
      EXPECT_EQ(display.UnitOfByte(offset), static_cast<int>(unit));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DisplayText, ScreenTextCase, ::testing::ValuesIn(kScreenCases),
                         TCaseName());

}  // namespace
