// What the writer puts in an outbox file the reader gives back: the sender,
// the date line, the one recipient and the body byte for byte, except where
// the format itself cannot carry a body (byte 26).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "message/message_reader.h"
#include "message/message_writer.h"
#include "runtime/date_time.h"
#include "temp_directory.h"

namespace {

using namespace std::string_view_literals;

// Every byte value that the window can hold and the format can carry.
std::string AllCarriedBytes() {
  std::string bytes;
  for (int value = 1; value < 256; ++value) {
    if (value != 26) {
      bytes += static_cast<char>(value);
    }
  }
  return bytes;
}

struct TRoundTripCase {
  std::string_view name;
  std::string body;
  std::string expectedBody;
};

class TRoundTripTest : public testing::TestWithParam<TRoundTripCase> {
 protected:
  TTempDirectory directory;
};

TEST_P(TRoundTripTest, ReadsBackWhatWasWritten) {
  const TRoundTripCase& c = GetParam();
  const TDateTime now = Now();
  TMemorySink written;
  WriteOutboxMessage(written, "me@host", "you@other.host", c.body, [now] { return now; });
  const std::string path = directory.WriteFile("message", written.Bytes());

  const TMessageRecord record = ReadMessageFile(path);

  EXPECT_EQ(record.sender, "me@host");
  EXPECT_EQ(record.dateLine, DateTimeToStr(now));
  EXPECT_EQ(record.recipients, std::vector<std::string>{"you@other.host"});
  EXPECT_EQ(record.body, c.expectedBody);
}

const TRoundTripCase kRoundTripCases[] = {
    {.name = "Empty", .body = "", .expectedBody = ""},
    {.name = "OneLine", .body = "Hello", .expectedBody = "Hello"},
    {.name = "FinalLineEnd", .body = "Hello\r\n", .expectedBody = "Hello\r\n"},
    {.name = "StartsWithEmptyLines", .body = "\r\n\r\nHi", .expectedBody = "\r\n\r\nHi"},
    {.name = "LoneCrAndLf", .body = "a\rb\nc\n\r", .expectedBody = "a\rb\nc\n\r"},
    {.name = "EveryCarriedByte", .body = AllCarriedBytes(), .expectedBody = AllCarriedBytes()},
    {.name = "Reply",
     .body = "Yes.\r\n\r\n--------\r\nShall we?\r\n",
     .expectedBody = "Yes.\r\n\r\n--------\r\nShall we?\r\n"},
    {.name = "Large",
     .body = std::string(300'000, 'x') + "\r\n",
     .expectedBody = std::string(300'000, 'x') + "\r\n"},
    {.name = "EndMarkCutsTheBody",
     .body = "before\x1A"
             "after",
     .expectedBody = "before"},
};

INSTANTIATE_TEST_SUITE_P(Bodies, TRoundTripTest, testing::ValuesIn(kRoundTripCases), TCaseName());

}  // namespace
