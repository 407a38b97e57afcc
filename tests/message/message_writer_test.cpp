// The outbox file's bytes, spelled out whole for each kind of body, and the
// order of its steps: the clock is read only after the sender line is out.
// The tests run in the C locale, whose date line is "mm/dd/yy hh:mm:ss".

#include "message/message_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"

namespace {

using namespace std::string_view_literals;

// Month, day, minute and second have one digit each, so the expected "03/07/24 14:05:09" also
// shows the padding with zeros.
constexpr TDateTime kAfternoon{
    .year = 2024, .month = 3, .day = 7, .hour = 14, .minute = 5, .second = 9};
// The time of day is left out, and the date line then drops it altogether: "03/07/24" with no
// "00:00:00".
constexpr TDateTime kMidnight{.year = 2024, .month = 3, .day = 7};

// `time` defaults to the afternoon, so a row sets it just when the clock matters to the case.
struct TWriteCase {
  std::string_view name = {};
  std::string_view sender = {};
  TDateTime time = kAfternoon;
  std::string_view recipient = {};
  std::string_view body = {};
  std::string_view expected = {};
};

// With empty header texts the line ends all stay: an empty sender line, the date, an empty
// recipient line, and the empty line before the body. The row holding byte 0 needs sv on both body
// and expected text, or each would be cut there.
constexpr TWriteCase kWriteCases[] = {
    {.name = "Typical",
     .sender = "me@host",
     .recipient = "you@host",
     .body = "Hello\r\n\r\n--------\r\nformer text",
     .expected = "me@host\r\n03/07/24 14:05:09\r\nyou@host\r\n\r\n"
                 "Hello\r\n\r\n--------\r\nformer text"},
    {.name = "EmptyBodyAtMidnight",
     .sender = "me@host",
     .time = kMidnight,
     .recipient = "you@host",
     .expected = "me@host\r\n03/07/24\r\nyou@host\r\n\r\n"},
    {.name = "FinalLineEndKeptNoneAdded",
     .sender = "me",
     .recipient = "you",
     .body = "last line\r\n",
     .expected = "me\r\n03/07/24 14:05:09\r\nyou\r\n\r\nlast line\r\n"},
    {.name = "BodyBytesWrittenAsTheyStand",
     .sender = "me",
     .recipient = "you",
     .body = "a\rb\nc\x1A"
             "d\xFF\xE9\0e"sv,
     .expected = "me\r\n03/07/24 14:05:09\r\nyou\r\n\r\na\rb\nc\x1A"
                 "d\xFF\xE9\0e"sv},
    {.name = "EmptyHeaderTexts", .expected = "\r\n03/07/24 14:05:09\r\n\r\n\r\n"},
};

class TMessageWriterTest : public testing::TestWithParam<TWriteCase> {};

TEST_P(TMessageWriterTest, WritesTheWholeFile) {
  const TWriteCase& c = GetParam();
  TMemorySink sink;
  WriteOutboxMessage(sink, c.sender, c.recipient, c.body, [&c] { return c.time; });
  EXPECT_EQ(sink.Bytes(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Messages, TMessageWriterTest, testing::ValuesIn(kWriteCases), TCaseName());

TEST(MessageWriterSteps, ReadsTheClockOnceAfterTheSenderLineIsWritten) {
  TMemorySink sink;
  std::vector<std::string> writtenAtReading;
  // The callback looks into the sink at the moment the clock is asked and notes what has been
  // written so far.
  WriteOutboxMessage(sink, "me@host", "you@host", "body", [&] {
    writtenAtReading.push_back(sink.Bytes());
    return kAfternoon;
  });
  // One comparison covers both claims: a second reading would add an entry, and a reading before
  // the sender line would record an empty text.
  EXPECT_EQ(writtenAtReading, std::vector<std::string>{"me@host\r\n"});
}

}  // namespace
