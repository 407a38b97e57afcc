// The outbox file's bytes, spelled out whole for each kind of body.

#include "message/message_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "case_name.h"

namespace {

using namespace std::string_view_literals;

struct TWriteCase {
  std::string_view name = {};
  std::string_view sender = {};
  std::string_view dateLine = {};
  std::string_view recipient = {};
  std::string_view body = {};
  std::string_view expected = {};
};

constexpr TWriteCase kWriteCases[] = {
    {.name = "Typical",
     .sender = "me@host",
     .dateLine = "07.03.2024 14:05:09",
     .recipient = "you@host",
     .body = "Hello\r\n\r\n--------\r\nformer text",
     .expected = "me@host\r\n07.03.2024 14:05:09\r\nyou@host\r\n\r\n"
                 "Hello\r\n\r\n--------\r\nformer text"},
    {.name = "EmptyBody",
     .sender = "me@host",
     .dateLine = "07.03.2024",
     .recipient = "you@host",
     .expected = "me@host\r\n07.03.2024\r\nyou@host\r\n\r\n"},
    {.name = "FinalLineEndKeptNoneAdded",
     .sender = "me",
     .dateLine = "d",
     .recipient = "you",
     .body = "last line\r\n",
     .expected = "me\r\nd\r\nyou\r\n\r\nlast line\r\n"},
    {.name = "BodyBytesWrittenAsTheyStand",
     .sender = "me",
     .dateLine = "d",
     .recipient = "you",
     .body = "a\rb\nc\x1A"
             "d\xFF\xE9\0e"sv,
     .expected = "me\r\nd\r\nyou\r\n\r\na\rb\nc\x1A"
                 "d\xFF\xE9\0e"sv},
    {.name = "EmptyHeaderTexts", .expected = "\r\n\r\n\r\n\r\n"},
};

class TMessageWriterTest : public testing::TestWithParam<TWriteCase> {};

TEST_P(TMessageWriterTest, WritesTheWholeFile) {
  const TWriteCase& c = GetParam();
  EXPECT_EQ(FormatOutboxMessage(c.sender, c.dateLine, c.recipient, c.body), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Messages, TMessageWriterTest, testing::ValuesIn(kWriteCases), TCaseName());

}  // namespace
