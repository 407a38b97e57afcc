// The message file that the host makes of a real message, byte for byte, in
// the locale the test runs in: UTF-8, where nothing is lost, or ISO-8859-15,
// where what the set cannot hold becomes '?' and is counted at the top.

#include "host/message_file_conversion.h"

#include <gtest/gtest.h>

#include <string_view>

#include "host/host_error.h"
#include "message/message_reader.h"
#include "message/message_writer.h"
#include "runtime/byte_sink.h"
#include "temp_directory.h"

namespace {

// The expected notices in kFileCases, such as the one for an HTML-only message, are written in
// these words. The result of FindLanguage is dereferenced unchecked, so the table must have an
// entry "E".
const THostWords& EnglishWords() {
  return FindLanguage("E")->host;
}

// Writes into memory, so the bytes can be compared without going through a file.
std::string FileOf(const TMessageRecord& record) {
  TMemorySink sink;
  WriteMessageFile(sink, record);
  return sink.Bytes();
}

// One incoming message and the whole file expected from it in each of the two locales. A run
// checks only the column of its own character set, so both columns are covered only by running the
// test in both locales.
struct TFileCase {
  std::string_view name;
  std::string_view message;
  std::string_view own;
  std::string_view utf8;
  // Differs from utf8 in more than the encoding: the date follows the locale as well, 01.02.2024
  // here against 02/01/24 there.
  std::string_view latin9;
};

// Each expected file is the sender, a line with date and subject, one recipient per line, an empty
// line and the body, all with CRLF. Losses are counted per character, not per byte, over subject
// and body: one arrow in the subject plus an arrow and an omega in the body make 3. The base64
// text YQBiGmMK holds the bytes 0x00 and 0x1A, which are replaced even in UTF-8, hence 2.
// Attachment sizes are those of the decoded data: 16 base64 characters give 12 bytes.
constexpr TFileCase kFileCases[] = {
    {.name = "AMessageToAnswer",
     .message = "From: =?ISO-8859-1?Q?Andr=E9?= <andre@example.fr>\n"
                "To: me@example.org, =?UTF-8?B?w5hyamFu?= <orjan@example.se>\n"
                "Cc: Team: one@example.org;, undisclosed-recipients:;\n"
                "Subject: =?ISO-8859-15?Q?Prix_=A4_10?=\n"
                "Date: Thu, 1 Feb 2024 11:00:00 +0100\n"
                "Content-Type: text/plain; charset=ISO-8859-15\n"
                "Content-Transfer-Encoding: quoted-printable\n\n"
                "Gr=FC=DFe,\n10 =A4.\n",
     .own = "me@example.org",
     .utf8 = "andre@example.fr\r\n02/01/24 10:00:00  Prix € 10\r\n"
             "me@example.org\r\norjan@example.se\r\none@example.org\r\n\r\n"
             "Grüße,\r\n10 €.\r\n",
     .latin9 = "andre@example.fr\r\n01.02.2024 10:00:00  Prix \xA4 10\r\n"
               "me@example.org\r\norjan@example.se\r\none@example.org\r\n\r\n"
               "Gr\xFC\xDF"
               "e,\r\n10 \xA4.\r\n"},
    {.name = "ReplyToIsAnsweredAndHeaderBreaksAreSpaces",
     .message = "From: Anna <anna@example.org>\nReply-To: list@example.org, other@example.org\n"
                "To: me@example.org\nSubject: =?utf-8?q?one=0D=0Atwo?=\n\nBody\n",
     .own = "me@example.org",
     .utf8 = "list@example.org\r\none  two\r\nme@example.org\r\n\r\nBody\r\n",
     .latin9 = "list@example.org\r\none  two\r\nme@example.org\r\n\r\nBody\r\n"},
    {.name = "TheOwnMessageGivesTheOwnAddressAsGiven",
     .message = "From: Me <me@EXAMPLE.org>\nTo: anna@example.org\n"
                "Date: Thu, 1 Feb 2024 10:00:00 +0000\n\nDraft\n",
     .own = "me@example.org",
     .utf8 = "me@example.org\r\n02/01/24 10:00:00\r\nanna@example.org\r\n\r\nDraft\r\n",
     .latin9 = "me@example.org\r\n01.02.2024 10:00:00\r\nanna@example.org\r\n\r\nDraft\r\n"},
    {.name = "WithoutDateAndSubjectTheDateLineIsASpace",
     .message = "From: a@example.org\nTo: b@example.org\n\nx\n",
     .own = "me@example.org",
     .utf8 = "a@example.org\r\n \r\nb@example.org\r\n\r\nx\r\n",
     .latin9 = "a@example.org\r\n \r\nb@example.org\r\n\r\nx\r\n"},
    {.name = "WhatTheSetCannotHoldIsCounted",
     .message = "From: a@example.org\nSubject: =?utf-8?q?Pfeil_=E2=86=92?=\n"
                "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
                "SGkg4oaSIM6pIG9rCg==\n",
     .own = "me@example.org",
     .utf8 = "a@example.org\r\nPfeil →\r\n\r\nHi → Ω ok\r\n",
     .latin9 =
         "a@example.org\r\nPfeil ?\r\n\r\n3 characters of this message cannot be shown in the "
         "character set ISO-8859-15; they appear as \"?\".\r\nHi ? ? ok\r\n"},
    {.name = "BytesTheFileCannotCarryAreCounted",
     .message = "From: a@example.org\nContent-Type: text/plain; charset=utf-8\n"
                "Content-Transfer-Encoding: base64\n\nYQBiGmMK\n",
     .own = "me@example.org",
     .utf8 = "a@example.org\r\n \r\n\r\n2 characters of this message cannot be shown in the "
             "character set UTF-8; they appear as \"?\".\r\na?b?c\r\n",
     .latin9 = "a@example.org\r\n \r\n\r\n2 characters of this message cannot be shown in the "
               "character set ISO-8859-15; they appear as \"?\".\r\na?b?c\r\n"},
    {.name = "PartsNotShownFollowTheText",
     .message =
         "From: a@example.org\nContent-Type: multipart/mixed; boundary=b\n\n"
         "--b\nContent-Type: multipart/signed; protocol=\"application/pgp-signature\"; "
         "boundary=s\n\n--s\nContent-Type: text/plain\n\nText\n\n\n"
         "--s\nContent-Type: application/pgp-signature\n\nsig\n--s--\n"
         "--b\nContent-Type: application/pdf; name*=utf-8''R%C3%A9sum%C3%A9%20%E2%82%AC.pdf\n"
         "Content-Transfer-Encoding: base64\n\nJVBERi0xLjQKAAEC\n"
         "--b\nContent-Type: application/octet-stream\n\n12345\n"
         "--b\nContent-Type: text/plain; name=\"=?utf-8?b?5pel5pys?=.txt\"\n"
         "Content-Disposition: attachment\n\nnotes\n"
         "--b--\n",
     .own = "me@example.org",
     .utf8 = "a@example.org\r\n \r\n\r\nText\r\n\r\n"
             "Attachment: Résumé €.pdf (application/pdf, 12 bytes)\r\n"
             "Attachment: no name (application/octet-stream, 5 bytes)\r\n"
             "Attachment: 日本.txt (text/plain, 5 bytes)\r\n"
             "Signed part (multipart/signed); the signature was not checked.\r\n",
     .latin9 = "a@example.org\r\n \r\n\r\n2 characters of this message cannot be shown in the "
               "character set ISO-8859-15; they appear as \"?\".\r\nText\r\n\r\n"
               "Attachment: R\xE9sum\xE9 \xA4.pdf (application/pdf, 12 bytes)\r\n"
               "Attachment: no name (application/octet-stream, 5 bytes)\r\n"
               "Attachment: ??.txt (text/plain, 5 bytes)\r\n"
               "Signed part (multipart/signed); the signature was not checked.\r\n"},
    {.name = "AnEncryptedMessageIsANoticeAlone",
     .message = "From: a@example.org\nContent-Type: multipart/encrypted; boundary=e\n\n"
                "--e\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n"
                "--e\nContent-Type: application/octet-stream\n\ndata\n--e--\n",
     .own = "me@example.org",
     .utf8 = "a@example.org\r\n \r\n\r\n"
             "Encrypted part (multipart/encrypted); it cannot be shown here.\r\n",
     .latin9 = "a@example.org\r\n \r\n\r\n"
               "Encrypted part (multipart/encrypted); it cannot be shown here.\r\n"},
    {.name = "AnHtmlOnlyMessageIsHeaded",
     .message = "From: a@example.org\nContent-Type: text/html; charset=utf-8\n\n"
                "<p>Hallo &euro;</p><p>Welt</p>\n",
     .own = "me@example.org",
     .utf8 =
         "a@example.org\r\n \r\n\r\nThis message has only an HTML version; its text follows.\r\n"
         "Hallo €\r\n\r\nWelt\r\n",
     .latin9 =
         "a@example.org\r\n \r\n\r\nThis message has only an HTML version; its text follows.\r\n"
         "Hallo \xA4\r\n\r\nWelt\r\n"},
};

class MessageFile : public ::testing::TestWithParam<TFileCase> {};

TEST_P(MessageFile, IsTheExpectedBytes) {
  // The process's current character set picks the expected column; anything but UTF-8 is compared
  // with latin9.
  const TCodePage& codePage = TCodePage::Current();
  const TMessageRecord record = MessageFileOf(ParseIncomingMessage(GetParam().message),
                                              GetParam().own, EnglishWords(), codePage);
  const std::string file = FileOf(record);
  // A mismatch here does not end the test, so the read-back below still runs and shows whether the
  // file is at least consistent with its record.
  EXPECT_EQ(file, codePage.IsUtf8() ? GetParam().utf8 : GetParam().latin9);

  // The window must read the very record back: no header line may end the header early.
  const TTempDirectory directory;
  // ReadMessageFile takes a path, so the bytes must go to disk first.
  WriteWholeFile(directory.Path() / "message", file);
  const TMessageRecord read = ReadMessageFile((directory.Path() / "message").string());
  EXPECT_EQ(read.sender, record.sender);
  // Would differ if a break survived in the subject: "one\r\ntwo" has to become "one  two", or
  // "two" would be read as a recipient. The date line of a message without date and subject is a
  // single space for a like reason, since an empty line ends the header.
  EXPECT_EQ(read.dateLine, record.dateLine);
  EXPECT_EQ(read.recipients, record.recipients);
  EXPECT_EQ(read.body, record.body);
}

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique. The generator has to return a std::string, hence the conversion from
// string_view.
INSTANTIATE_TEST_SUITE_P(Cases, MessageFile, ::testing::ValuesIn(kFileCases),
                         [](const auto& test) { return std::string(test.param.name); });

// In text a lost character may become '?', but an address changed that way would no longer be the
// same address. The conversion must therefore fail as a whole instead of writing such a file.
TEST(MessageFileAddresses, AnAddressTheSetCannotHoldIsRefused) {
  const TCodePage& codePage = TCodePage::Current();
  // The address that cannot be held is a recipient here.
  TIncomingMessage toGreek;
  toGreek.from = {{"", "a@example.org"}};
  toGreek.to = {{"", "δέλτα@example.gr"}};
  // From is plain ASCII here, but Reply-To is what goes into the sender line, so the Greek address
  // reaches the file by that way.
  TIncomingMessage fromGreek;
  fromGreek.from = {{"", "a@example.org"}};
  fromGreek.replyTo = {{"", "δέλτα@example.gr"}};
  for (const TIncomingMessage& message : {toGreek, fromGreek}) {
    // UTF-8 holds the address, so success is expected and the address must end its line unchanged.
    // The continue skips the failure check, which applies only to the other set.
    if (codePage.IsUtf8()) {
      const TMessageRecord record =
          MessageFileOf(message, "me@example.org", EnglishWords(), codePage);
      EXPECT_NE(FileOf(record).find("δέλτα@example.gr\r\n"), std::string::npos);
      continue;
    }
    try {
      MessageFileOf(message, "me@example.org", EnglishWords(), codePage);
      // Reached only if nothing was thrown. It records the failure without throwing, so the
      // handler below does not swallow it; an exception of another type leaves the test and fails
      // it too.
      ADD_FAILURE() << "no failure for an address the set cannot hold";
    } catch (const EHostFailure& failure) {
      // The message must name both the address and the character set, so that the user can tell
      // what to change.
      EXPECT_NE(std::string_view(failure.what()).find("δέλτα@example.gr"), std::string::npos);
      EXPECT_NE(std::string_view(failure.what()).find("ISO-8859-15"), std::string::npos);
    }
  }
}

struct TOwnCase {
  std::string_view address;
  bool own;
};

// Only the domain is compared without regard to case; the local part must match exactly. The last
// row begins with "me@" and ends with "@example.org", yet it is not the own address: split at the
// first '@' the domain is wrong, split at the last one the local part is.
constexpr TOwnCase kOwnCases[] = {
    {"me@example.org", true},      {"me@EXAMPLE.Org", true},   {"Me@example.org", false},
    {"me@example.org.", false},    {"mee@example.org", false}, {"me", false},
    {"me@sub@example.org", false},
};

TEST(MessageFileAddresses, TheOwnAddressIsExactButForTheDomainsCase) {
  for (const TOwnCase& test : kOwnCases) {
    EXPECT_EQ(IsOwnAddress(test.address, "me@example.org"), test.own) << test.address;
  }
}

}  // namespace
