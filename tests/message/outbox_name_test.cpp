// The send stamp, the next-second stamp that a taken name moves on to, and
// the recipient's part of the name.

#include <gtest/gtest.h>

#include "message/outbox_name.h"

namespace {

// `nextStamp` is the stamp of the moment one second after `time`.
struct TStampCase {
  TDateTime time;
  std::string_view stamp;
  std::string_view nextStamp;
};

// The 999 milliseconds are dropped, not rounded up into the next second. The last two rows part
// the leap year rules: 2000 divides by 400 and has a 29 February, while 2100 divides by 100 but
// not by 400 and goes straight to 1 March.
constexpr TStampCase kStampCases[] = {
    {.time = {.year = 1999, .month = 6, .day = 19, .hour = 14, .minute = 5, .second = 33},
     .stamp = "19990619140533",
     .nextStamp = "19990619140534"},
    {.time = {.year = 2001,
              .month = 2,
              .day = 3,
              .hour = 4,
              .minute = 5,
              .second = 6,
              .millisecond = 999},
     .stamp = "20010203040506",
     .nextStamp = "20010203040507"},
    {.time = {.year = 1999, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59},
     .stamp = "19991231235959",
     .nextStamp = "20000101000000"},
    {.time = {.year = 2000, .month = 2, .day = 28, .hour = 23, .minute = 59, .second = 59},
     .stamp = "20000228235959",
     .nextStamp = "20000229000000"},
    {.time = {.year = 2100, .month = 2, .day = 28, .hour = 23, .minute = 59, .second = 59},
     .stamp = "21000228235959",
     .nextStamp = "21000301000000"},
};

TEST(TOutboxNameTest, TheStampHasFourteenDigitsAndTheNextSecondCarriesOver) {
  for (const TStampCase& testCase : kStampCases) {
    SCOPED_TRACE(testCase.stamp);
    EXPECT_EQ(SendStamp(testCase.time), testCase.stamp);
    // The step is taken on the date and time, not on the digits: adding one to 19991231235959 as a
    // number would end in 60 instead of giving 20000101000000.
    EXPECT_EQ(SendStamp(NextSecond(testCase.time)), testCase.nextStamp);
  }
}

struct TNamePartCase {
  std::string_view recipient;
  std::string_view part;
};

// A name is one plain file in the outbox and one line in a listing.
constexpr TNamePartCase kNamePartCases[] = {
    {.recipient = "anna@example.org", .part = "anna@example.org"},
    {.recipient = "a\\b/c:d", .part = "a_b_c_d"},
    {.recipient = "line\nbreak", .part = "line_break"},
    {.recipient = "\x01tab\there\r\x1f\x7f", .part = "_tab_here___"},
    {.recipient = "caf\xc3\xa9 and \xff", .part = "caf\xc3\xa9 and \xff"},
    {.recipient = ".hidden", .part = ".hidden"},
};

// One byte gives one byte, so the length stays: the three control bytes after "here" become three
// underscores. Bytes from 0x80 up are kept, valid UTF-8 or not; where char is signed they are
// negative, so a plain "less than space" test would wrongly catch them. Different recipients can
// end up with the same part, as "a/b" and "a:b" both give "a_b", so the part alone does not make a
// name unique.
TEST(TOutboxNameTest, SeparatorsAndControlBytesBecomeUnderscores) {
  for (const TNamePartCase& testCase : kNamePartCases) {
    SCOPED_TRACE(testCase.recipient);
    EXPECT_EQ(FileNamePart(testCase.recipient), testCase.part);
  }
}

}  // namespace
