// Outbox delivery on a real directory: the files' names and bytes, the order
// of the clock readings, entries that meet at one name, and many recipients
// under a tight descriptor limit.

#include <sys/resource.h>

#include <string>
#include <vector>

#include "message/message_reader.h"
#include "message/outbox_delivery.h"
#include "message/outbox_name.h"
#include "outbox_fixture.h"

namespace {

using TDeliveryTest = TOutboxFixture;

struct TRoundTripCase {
  std::string_view name;
  std::string_view recipient;
  std::string_view body;
};

// The bodies mix lone CR and LF, bytes outside ASCII, a missing final line end and a start that
// looks like more header lines. The recipients include one with spaces at both ends. Each must
// come back byte for byte, so neither writer nor reader may trim or convert.
constexpr TRoundTripCase kRoundTripCases[] = {
    {.name = "plain", .recipient = "anna@example.org", .body = "Hello Anna,\r\nsee you.\r\n"},
    {.name = "empty body", .recipient = "bert@example.org", .body = ""},
    {.name = "no final line end", .recipient = "carl@example.org", .body = "one line"},
    {.name = "lone CR and LF", .recipient = "dora@example.org", .body = "a\rb\nc\r\n\r\n"},
    {.name = "high bytes", .recipient = "\xe9mile@example.org", .body = "caf\xc3\xa9 \xff\x80"},
    {.name = "header look-alike", .recipient = "eve@example.org", .body = "\r\nx@y\r\n\r\n"},
    {.name = "spaces kept", .recipient = " fay@example.org ", .body = "  \r\n  "},
};

TEST_F(TDeliveryTest, EveryFileReadsBackAsSenderDateOneRecipientAndBody) {
  for (const TRoundTripCase& testCase : kRoundTripCases) {
    SCOPED_TRACE(testCase.name);
    // The first reading, second 10, goes into the file name as 140510. The second reading, 11,
    // becomes the date line.
    TScriptedClock clock({AtSecond(10), AtSecond(11)});
    Deliver(kOwnAddress, Outbox(), {std::string(testCase.recipient)}, testCase.body,
            std::ref(clock));

    const std::string path = InOutbox(FileNamePart(testCase.recipient) + "_19990619140510.vtmsg");
    const TMessageRecord record = ReadMessageFile(path);
    EXPECT_EQ(record.sender, kOwnAddress);
    EXPECT_EQ(record.dateLine, DateTimeToStr(AtSecond(11)));
    EXPECT_EQ(record.recipients, std::vector<std::string>{std::string(testCase.recipient)});
    EXPECT_EQ(record.body, testCase.body);
    std::filesystem::remove(path);
  }
}

// Byte 26 is the old DOS mark for the end of a text file. The check compares raw bytes and does
// not go through ReadMessageFile. The literal is split because the a of "after" would otherwise be
// read as part of the hexadecimal escape.
TEST_F(TDeliveryTest, AByte26InTheBodyIsWrittenWhole) {
  const std::string body =
      "before\x1a"
      "after";
  Deliver(kOwnAddress, Outbox(), {"anna@example.org"}, body, FixedClock(kSendTime));
  const std::string bytes = ReadWholeFile(InOutbox("anna@example.org_19990619140533.vtmsg"));
  EXPECT_EQ(bytes, OutboxFileBytes(kSendDateLine, "anna@example.org", body));
}

struct TNamingCase {
  std::string_view recipient;
  std::string_view fileName;
};

// Slash, backslash and colon each become one underscore, so "C:\Users\x" gives "C__Users_x". Dots
// stay, since with the stamp appended ".." is an ordinary name and no longer the parent directory.
// An empty recipient still gives a name, made of the underscore and the stamp.
constexpr TNamingCase kNamingCases[] = {
    {.recipient = "anna@example.org", .fileName = "anna@example.org_19990619140533.vtmsg"},
    {.recipient = "a\\b", .fileName = "a_b_19990619140533.vtmsg"},
    {.recipient = "../../etc/passwd", .fileName = ".._.._etc_passwd_19990619140533.vtmsg"},
    {.recipient = "C:\\Users\\x", .fileName = "C__Users_x_19990619140533.vtmsg"},
    {.recipient = "..", .fileName = ".._19990619140533.vtmsg"},
    {.recipient = "/", .fileName = "__19990619140533.vtmsg"},
    {.recipient = "", .fileName = "_19990619140533.vtmsg"},
};

TEST_F(TDeliveryTest, TheNameStaysOneFileInTheOutboxAndTheRecipientLineKeepsItsText) {
  for (const TNamingCase& testCase : kNamingCases) {
    SCOPED_TRACE(testCase.recipient);
    Deliver(kOwnAddress, Outbox(), {std::string(testCase.recipient)}, "body",
            FixedClock(kSendTime));

    // The whole listing is compared, so a second file would fail here too. For the same reason the
    // file has to be removed at the end of each pass.
    EXPECT_EQ(OutboxNames(), std::vector<std::string>{std::string(testCase.fileName)});
    const std::string path = InOutbox(testCase.fileName);
    EXPECT_EQ(ReadWholeFile(path), OutboxFileBytes(kSendDateLine, testCase.recipient, "body"));
    ExpectNothingOutsideTouched();
    std::filesystem::remove(path);
  }
}

TEST_F(TDeliveryTest, ATrailingSlashOnTheOutboxGivesTwoSlashesThatTheFileSystemTakes) {
  Deliver(kOwnAddress, Outbox() + "/", {"anna@example.org"}, "body", FixedClock(kSendTime));
  EXPECT_EQ(OutboxNames(), std::vector<std::string>{"anna@example.org_19990619140533.vtmsg"});
}

TEST_F(TDeliveryTest, EachFileReadsTheClockForItsNameThenForItsDateLine) {
  // Each recipient uses two readings, the first for the name and the second for the date line. For
  // carl, the third, these are 5 and 6. std::ref makes Deliver read from this very object, so that
  // Readings() can be checked afterwards.
  TScriptedClock clock(
      {AtSecond(1), AtSecond(2), AtSecond(3), AtSecond(4), AtSecond(5), AtSecond(6)});
  Deliver(kOwnAddress, Outbox(), {"anna", "bert", "carl"}, "body", std::ref(clock));

  EXPECT_EQ(clock.Readings(), 6u);
  EXPECT_EQ(MessageNames(),
            (std::vector<std::string>{"anna_19990619140501.vtmsg", "bert_19990619140503.vtmsg",
                                      "carl_19990619140505.vtmsg"}));
  EXPECT_EQ(ReadMessageFile(InOutbox("anna_19990619140501.vtmsg")).dateLine,
            DateTimeToStr(AtSecond(2)));
  EXPECT_EQ(ReadMessageFile(InOutbox("carl_19990619140505.vtmsg")).dateLine,
            DateTimeToStr(AtSecond(6)));
  EXPECT_TRUE(HiddenNames().empty());
}

struct TMeetingCase {
  std::string_view name;
  std::vector<std::string> recipients;
  // Two readings for each recipient: {7, 8, 7, 9} names both entries with second 7 and dates them
  // 8 and 9.
  std::vector<int> seconds;  // the clock's readings in turn
  std::vector<std::string> files;
  std::string_view recipientInFirstFile;
  int dateSecondInFirstFile;
};

// Where names meet, the recipient's text decides. "a/b" and "a:b" both give a_b at second 7, so
// the later one moves on to 08 although its clock still says 7. When "a/b" comes a third time, it
// goes back to its own 07 file and replaces it, which is why that file carries date second 9 and
// no 09 file appears.
const TMeetingCase kMeetingCases[] = {
    {.name = "same text, same second: the later replaces the earlier",
     .recipients = {"anna", "anna"},
     .seconds = {7, 8, 7, 9},
     .files = {"anna_19990619140507.vtmsg"},
     .recipientInFirstFile = "anna",
     .dateSecondInFirstFile = 9},
    {.name = "same text across a change of second: two files",
     .recipients = {"anna", "anna"},
     .seconds = {7, 8, 8, 9},
     .files = {"anna_19990619140507.vtmsg", "anna_19990619140508.vtmsg"},
     .recipientInFirstFile = "anna",
     .dateSecondInFirstFile = 8},
    {.name = "different texts that give one name: the later takes the next second",
     .recipients = {"a/b", "a:b"},
     .seconds = {7, 7, 7, 7},
     .files = {"a_b_19990619140507.vtmsg", "a_b_19990619140508.vtmsg"},
     .recipientInFirstFile = "a/b",
     .dateSecondInFirstFile = 7},
    {.name = "a control byte gives the name of an underscore",
     .recipients = {"a\nb", "a_b"},
     .seconds = {7, 7, 7, 7},
     .files = {"a_b_19990619140507.vtmsg", "a_b_19990619140508.vtmsg"},
     .recipientInFirstFile = "a\nb",
     .dateSecondInFirstFile = 7},
    {.name = "the same text again after another with its name",
     .recipients = {"a/b", "a:b", "a/b"},
     .seconds = {7, 7, 7, 7, 7, 9},
     .files = {"a_b_19990619140507.vtmsg", "a_b_19990619140508.vtmsg"},
     .recipientInFirstFile = "a/b",
     .dateSecondInFirstFile = 9},
    {.name = "a third entry between the two",
     .recipients = {"anna", "bert", "anna"},
     .seconds = {7, 7, 7, 7, 7, 8},
     .files = {"anna_19990619140507.vtmsg", "bert_19990619140507.vtmsg"},
     .recipientInFirstFile = "anna",
     .dateSecondInFirstFile = 8},
};

TEST_F(TDeliveryTest, EntriesThatMeetAtOneNameShareAFileOnlyWhenTheirTextsAreEqual) {
  for (const TMeetingCase& testCase : kMeetingCases) {
    SCOPED_TRACE(testCase.name);
    std::vector<TDateTime> readings;
    for (int second : testCase.seconds) {
      readings.push_back(AtSecond(second));
    }
    TScriptedClock clock(readings);
    Deliver(kOwnAddress, Outbox(), testCase.recipients, "body", std::ref(clock));

    EXPECT_EQ(OutboxNames(), testCase.files);
    // The name alone does not tell which entry won. The recipient line and the date second show
    // whose content the first file holds.
    const TMessageRecord first = ReadMessageFile(InOutbox(testCase.files[0]));
    EXPECT_EQ(first.recipients,
              std::vector<std::string>{std::string(testCase.recipientInFirstFile)});
    EXPECT_EQ(first.dateLine, DateTimeToStr(AtSecond(testCase.dateSecondInFirstFile)));
    for (const std::string& name : testCase.files) {
      // The cases use the same names again, anna at second 07 among them, so a file left here
      // would spoil the listing of a later case.
      std::filesystem::remove(InOutbox(name));
    }
  }
}

TEST_F(TDeliveryTest, AnEmptyListIsRefusedBeforeAnythingIsTouched) {
  TScriptedClock clock({kSendTime});
  // The outbox path does not exist either. Had Deliver tried to open it first, a file error would
  // come in place of ENoRecipients, and the clock shows that no name was begun.
  EXPECT_THROW(Deliver(kOwnAddress, Outbox() + "/missing", {}, "body", std::ref(clock)),
               ENoRecipients);
  EXPECT_EQ(clock.Readings(), 0u);
  EXPECT_TRUE(OutboxNames().empty());
}

// Lowers the soft descriptor limit for one test.
class TDescriptorLimit {
 public:
  // Only the soft limit changes. The hard limit stays as it was read, which is what lets the
  // destructor raise the soft one again without special rights.
  explicit TDescriptorLimit(rlim_t soft) {
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit lowered = saved;
    lowered.rlim_cur = soft;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~TDescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved); }

 private:
  rlimit saved{};
};

TEST_F(TDeliveryTest, AThousandRecipientsFitUnderFarFewerDescriptors) {
  std::vector<std::string> recipients;
  for (int index = 0; index < 1000; ++index) {
    recipients.push_back("r" + std::to_string(index) + "@example.org");
  }
  {
    // With 64 descriptors for 1000 files, Deliver cannot keep one open for each staged file until
    // the renames. The block ends before the checks, so these run under the old limit again.
    const TDescriptorLimit limit(64);
    Deliver(kOwnAddress, Outbox(), recipients, "body\r\n", FixedClock(kSendTime));
  }
  EXPECT_EQ(MessageNames().size(), 1000u);
  EXPECT_TRUE(HiddenNames().empty());
  // The last recipient is looked at because it comes long after the limit would have been used up.
  EXPECT_EQ(ReadMessageFile(InOutbox("r999@example.org_19990619140533.vtmsg")).recipients,
            std::vector<std::string>{"r999@example.org"});
}

}  // namespace
