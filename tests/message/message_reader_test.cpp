// The message file reader against small byte fixtures in real files: line
// ends, the recipient loop, byte 26, byte 0, and what is kept untouched; then
// the reader's cost (one pass) and its read failures.

#include "message/message_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "failing_read_calls.h"
#include "runtime/errors.h"
#include "runtime/system_calls.h"
#include "temp_directory.h"

namespace {

using namespace std::string_view_literals;

// Fields left out of a row are empty, so a row spells out just what it expects to be filled.
struct TReadCase {
  std::string_view name = {};
  std::string_view file = {};
  std::string_view sender = {};
  std::string_view dateLine = {};
  std::array<std::string_view, 4> recipients = {};  // the first recipientCount entries count
  // Must match the entries written in `recipients`: an empty text can be a real expected
  // recipient, as in {"", "cid", ""}, so the count cannot be told from the texts.
  size_t recipientCount = 0;
  std::string_view body = {};
};

// Rows holding byte 0 need the sv suffix, or the view would end at that byte. Literals are split
// after \x1A because a hex escape swallows the hex digits that follow it. As an example of the
// line rule, "ann\r\r\nbody" gives the sender "ann" at the first CR; the second CR, with its LF,
// ends an empty date line, which closes the header and leaves "body". Whether a line is empty is
// judged before it is cut at byte 0: "\0date" gives an empty date line, yet recipients still
// follow.
constexpr TReadCase kReadCases[] = {
    {.name = "EmptyFile", .file = ""},
    {.name = "WholeMessage",
     .file = "ann@host\r\n07.03.2024 14:05:09\r\nbob@host\r\ncid@host\r\n\r\nHello\r\nBye\r\n",
     .sender = "ann@host",
     .dateLine = "07.03.2024 14:05:09",
     .recipients = {"bob@host", "cid@host"},
     .recipientCount = 2,
     .body = "Hello\r\nBye\r\n"},
    {.name = "NoRecipients",
     .file = "ann\r\ndate\r\n\r\nbody",
     .sender = "ann",
     .dateLine = "date",
     .body = "body"},
    {.name = "EmptyDateLineEndsTheHeader",
     .file = "ann\r\n\r\nbob\r\n\r\nbody",
     .sender = "ann",
     .body = "bob\r\n\r\nbody"},
    {.name = "RecipientsRunToTheEnd",
     .file = "ann\r\ndate\r\nbob\r\ncid\r\n",
     .sender = "ann",
     .dateLine = "date",
     .recipients = {"bob", "cid"},
     .recipientCount = 2},
    {.name = "ThirdLineWithoutLineEnd",
     .file = "ann\r\ndate\r\nbob",
     .sender = "ann",
     .dateLine = "date",
     .recipients = {"bob"},
     .recipientCount = 1},
    {.name = "DuplicateRecipientsKept",
     .file = "ann\r\ndate\r\nbob\r\nbob\r\n\r\n",
     .sender = "ann",
     .dateLine = "date",
     .recipients = {"bob", "bob"},
     .recipientCount = 2},
    {.name = "LoneLfIsOrdinary",
     .file = "ann\ndate\nbob\n\nbody",
     .sender = "ann\ndate\nbob\n\nbody"},
    {.name = "LoneCrEndsALine",
     .file = "ann\rdate\rbob\r\rbody\r",
     .sender = "ann",
     .dateLine = "date",
     .recipients = {"bob"},
     .recipientCount = 1,
     .body = "body\r"},
    {.name = "OnlyTheLfRightAfterCrIsSkipped",
     .file = "ann\r\r\nbody",
     .sender = "ann",
     .body = "body"},
    {.name = "LfBeforeCrBelongsToTheLine",
     .file = "ann\n\r\ndate\r\nbob\r\n\r\n\nbody",
     .sender = "ann\n",
     .dateLine = "date",
     .recipients = {"bob"},
     .recipientCount = 1,
     .body = "\nbody"},
    {.name = "SecondLfIsAnOrdinaryCharacter",
     .file = "ann\r\n\ndate\r\n\r\nbody",
     .sender = "ann",
     .dateLine = "\ndate",
     .body = "body"},
    {.name = "BodyKeepsItsLineEndsAsTheyStand",
     .file = "a\r\nd\r\nr\r\n\r\n\r\none\r\ntwo\rthree\nfour\r\n\r\n",
     .sender = "a",
     .dateLine = "d",
     .recipients = {"r"},
     .recipientCount = 1,
     .body = "\r\none\r\ntwo\rthree\nfour\r\n\r\n"},
    {.name = "NothingIsTrimmed",
     .file = " ann  \r\n\tdate \r\n bob \r\n\r\n  body  ",
     .sender = " ann  ",
     .dateLine = "\tdate ",
     .recipients = {" bob "},
     .recipientCount = 1,
     .body = "  body  "},
    {.name = "ByteOrderMarkIsPartOfTheSender",
     .file = "\xEF\xBB\xBF"
             "ann\r\ndate\r\n\r\nbody",
     .sender = "\xEF\xBB\xBF"
               "ann",
     .dateLine = "date",
     .body = "body"},
    {.name = "EndMarkFirst",
     .file = "\x1A"
             "ann\r\ndate\r\n\r\nbody"},
    {.name = "EndMarkInTheSender",
     .file = "an\x1A"
             "n\r\ndate\r\nbob\r\n\r\nbody",
     .sender = "an"},
    {.name = "EndMarkInTheDateLine",
     .file = "ann\r\nda\x1A"
             "te\r\nbob\r\n\r\nbody",
     .sender = "ann",
     .dateLine = "da"},
    {.name = "EndMarkInARecipient",
     .file = "ann\r\ndate\r\nbob\r\nc\x1A"
             "id\r\n\r\nbody",
     .sender = "ann",
     .dateLine = "date",
     .recipients = {"bob", "c"},
     .recipientCount = 2},
    {.name = "EndMarkAfterCrHidesTheLf", .file = "ann\r\x1A\ndate", .sender = "ann"},
    {.name = "EndMarkInTheBody",
     .file = "ann\r\ndate\r\nbob\r\n\r\nbo\x1A"
             "dy\r\n",
     .sender = "ann",
     .dateLine = "date",
     .recipients = {"bob"},
     .recipientCount = 1,
     .body = "bo"},
    {.name = "HeaderTextsEndAtByteZero",
     .file = "an\0n\r\nda\0te\r\nbo\0b\r\n\r\nbody"sv,
     .sender = "an",
     .dateLine = "da",
     .recipients = {"bo"},
     .recipientCount = 1,
     .body = "body"},
    {.name = "RecipientLineOfByteZeroGivesAnEmptyEntry",
     .file = "ann\r\ndate\r\n\0bob\r\ncid\r\n\0\r\n\r\nbody"sv,
     .sender = "ann",
     .dateLine = "date",
     .recipients = {"", "cid", ""},
     .recipientCount = 3,
     .body = "body"},
    {.name = "DateLineOfByteZeroStillLeadsToRecipients",
     .file = "ann\r\n\0date\r\nbob\r\n\r\nbody"sv,
     .sender = "ann",
     .recipients = {"bob"},
     .recipientCount = 1,
     .body = "body"},
    {.name = "BodyDropsEachByteZero",
     .file = "ann\r\ndate\r\n\r\n\0b\0\0o\r\0\ndy\0"sv,
     .sender = "ann",
     .dateLine = "date",
     .body = "bo\r\ndy"},
    {.name = "EmptyRecipientEndsTheHeaderEarly",
     .file = "ann\r\ndate\r\n\r\n\r\nbody",
     .sender = "ann",
     .dateLine = "date",
     .body = "\r\nbody"},
};

// GoogleTest builds a new fixture for each row and each test, so the file called "message" never
// meets one left by another row.
class TMessageReaderTest : public testing::TestWithParam<TReadCase> {
 protected:
  TTempDirectory directory;
};

TEST_P(TMessageReaderTest, ReadsTheRecordByTheFormatsRules) {
  const TReadCase& c = GetParam();
  const TMessageRecord record = ReadMessageFile(directory.WriteFile("message", c.file));
  EXPECT_EQ(record.sender, c.sender);
  EXPECT_EQ(record.dateLine, c.dateLine);
  // Copies just the counted entries; comparing the whole array would demand four recipients in
  // each row.
  const std::vector<std::string> recipients(c.recipients.begin(),
                                            c.recipients.begin() + c.recipientCount);
  EXPECT_EQ(record.recipients, recipients);
  EXPECT_EQ(record.body, c.body);
}

// The header alone follows the same rules, every case of the table over, and
// leaves the body unread.
TEST_P(TMessageReaderTest, ReadsTheHeaderAloneByTheSameRules) {
  const TReadCase& c = GetParam();
  const std::string path = directory.WriteFile("message", c.file);
  // The whole read is the yardstick here instead of the table. The test above ties that read to
  // the table, so a mistake shared by both readers shows there.
  const TMessageRecord whole = ReadMessageFile(path);
  const TMessageRecord header = ReadMessageHeader(path);
  EXPECT_EQ(header.sender, whole.sender);
  EXPECT_EQ(header.dateLine, whole.dateLine);
  EXPECT_EQ(header.recipients, whole.recipients);
  // Has to hold for rows with a body as well, so it tells the header reader apart from one that
  // reads everything.
  EXPECT_TRUE(header.body.empty());
}

// Both tests above run over the table, so a new row checks the whole reader and the header reader
// at once.
INSTANTIATE_TEST_SUITE_P(Files, TMessageReaderTest, testing::ValuesIn(kReadCases), TCaseName());

// Counts what the reader asks of the file, to show it reads each byte once.
class TCountingCalls : public TSystemCalls {
 public:
  // The real read does the work and its result is handed on unchanged, so the reader behaves as it
  // would without the counter. A failure (-1) or the end of the file (0) adds no bytes but still
  // counts as a call.
  ssize_t Read(int fd, void* buffer, size_t size) override {
    const ssize_t count = TSystemCalls::Read(fd, buffer, size);
    if (count > 0) {
      bytes += count;
    }
    ++calls;
    return count;
  }

  long long bytes = 0;
  int calls = 0;
};

TEST(MessageReaderCost, ReadsALargeFileOnceInLargeBlocks) {
  TTempDirectory directory;
  std::string body;
  // The line is 64 bytes long, so the loop stops at exactly 8,000,000 bytes after 125,000 rounds.
  while (body.size() < 8'000'000) {
    body += "A line of an ordinary message body, ended as the host ends it.\r\n";
  }
  const std::string header = "ann@host\r\ndate\r\nbob@host\r\n\r\n";
  const std::string path = directory.WriteFile("large", header + body);
  // Declared before `installed`, so it is destroyed after it and outlives the time it is in use.
  // Both come after WriteFile, which keeps the preparation out of the counts.
  TCountingCalls calls;
  TScopedSystemCalls installed(calls);

  const TMessageRecord record = ReadMessageFile(path);

  EXPECT_EQ(record.body, body);
  // The header is 28 bytes, so the sum must be 8,000,028. Going back to the start of the body
  // after finding the header's end would push it higher.
  EXPECT_EQ(calls.bytes, static_cast<long long>(header.size() + body.size()));
  // A block for the header lines, then a megabyte a read, and one that meets the end.
  constexpr std::size_t kStep = std::size_t{1} << 20;
  // The division rounds up: 8,000,000 bytes in steps of 1,048,576 make 8 reads, so the limit is 1
  // + 8 + 1 = 10 calls. It is an upper bound, so larger blocks would pass too.
  EXPECT_LE(calls.calls, static_cast<int>(1 + (body.size() + kStep - 1) / kStep + 1));
}

TEST(MessageReaderFailure, ReadFailureInTheBodyIsRaised) {
  TTempDirectory directory;
  // The header takes 13 bytes and the other 200,000 are body, so almost all of the file is still
  // to come once the header is known.
  const std::string path =
      directory.WriteFile("message", "ann\r\ndate\r\n\r\n" + std::string(200'000, 'b'));
  TFailingReadCalls calls(2);
  TScopedSystemCalls installed(calls);
  try {
    // The result is dropped on purpose: a failed read has to surface as an exception, because a
    // record with a shortened body would look like a complete message.
    ReadMessageFile(path);
    FAIL() << "the failed read went unnoticed";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), EIO);
    // Looks just for the path, so the rest of the wording can change without breaking this test.
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
}

TEST(MessageReaderFailure, MissingFileOrDirectoryIsRaised) {
  TTempDirectory directory;
  EXPECT_THROW(ReadMessageFile((directory.Path() / "missing").string()), EInOutError);
  // On Linux a directory can be opened for reading and fails with EISDIR at the first read, so a
  // check of the open call alone would not be enough to raise this.
  EXPECT_THROW(ReadMessageFile(directory.Path().string()), EInOutError);
}

}  // namespace
