// The mail that one Send becomes, read back through GMime's own parser as a
// receiver would read it: the headers, the charset, the transfer encoding and
// the decoded body byte for byte, and RFC 5322's line limit on every line.
// Also the reply subject and the outbox body as UTF-8.

#include "host/outgoing_message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "case_name.h"
#include "host/gmime_object.h"

// Found by argument lookup, which does not look into the unnamed namespace.
static bool operator==(const TMailbox& a, const TMailbox& b) {
  // Both fields count, so a display name damaged on the way fails a test even when the address is
  // right. The vector comparisons of TMailboxes below rest on this.
  return a.name == b.name && a.address == b.address;
}

namespace {

// Keeps one GMime library object alive from before the first test until after the last, since both
// the code under test and TParsedMail call GMime. GoogleTest owns the registered environment and
// deletes it, so nothing here may do so.
class TGMimeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { library = std::make_unique<TGMimeLibrary>(); }
  // Shuts GMime down at a fixed point after the last test, not whenever the environment object
  // happens to be destroyed.
  void TearDown() override { library.reset(); }

 private:
  std::unique_ptr<TGMimeLibrary> library;
};

::testing::Environment* const kGMime = ::testing::AddGlobalTestEnvironment(new TGMimeEnvironment);

// The built bytes, parsed as a receiver parses them.
class TParsedMail {
 public:
  explicit TParsedMail(const std::string& bytes) {
    // The memory stream copies the buffer, so callers may pass a temporary, as many tests do.
    TGObject<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    TGObject<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    // The parser returns null when it cannot build a message. The check that follows throws then,
    // so the accessors can count on a message being there.
    message.reset(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message) {
      throw std::runtime_error("GMime cannot parse the built message");
    }
  }

  GMimeMessage* Message() const { return message.get(); }
  // The pointer belongs to the message and is valid only as long as this object. DecodedBody casts
  // it to a GMimePart, so the mail must have a single part and not a multipart at the top.
  GMimeObject* Body() const { return g_mime_message_get_mime_part(message.get()); }

  // nullptr where the message has no such header.
  const char* Header(const char* name) const {
    return g_mime_object_get_header(GMIME_OBJECT(message.get()), name);
  }
  // A missing header gives an empty string, because a std::string must not be made from a null
  // pointer. Use Header where missing and empty have to be told apart.
  std::string BodyHeader(const char* name) const {
    const char* value = g_mime_object_get_header(Body(), name);
    return value != nullptr ? value : "";
  }
  std::string Charset() const {
    const char* value = g_mime_object_get_content_type_parameter(Body(), "charset");
    return value != nullptr ? value : "";
  }
  // The body with its transfer encoding undone, no charset conversion.
  std::string DecodedBody() const {
    TGObject<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(GMIME_PART(Body())), out.get());
    const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    // Copies by length, because the body may contain NUL bytes, and before out is released,
    // because the array belongs to that stream.
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
  }

 private:
  TGObject<GMimeMessage> message;
};

// Turns GMime's list into the type the outgoing message uses, so that the two can be compared
// directly. Each entry is cast to a mailbox, so the list must hold no address groups. A mailbox
// without a display name has a null name, which becomes the empty string.
TMailboxes Mailboxes(InternetAddressList* list) {
  TMailboxes mailboxes;
  for (int i = 0; i < internet_address_list_length(list); ++i) {
    InternetAddress* address = internet_address_list_get_address(list, i);
    const char* name = internet_address_get_name(address);
    mailboxes.push_back({name != nullptr ? name : "",
                         internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))});
  }
  return mailboxes;
}

// Length in bytes of the longest line, without its LF. A last line without a break counts too,
// because end falls back to the size: for "ab\nabc" the rounds give 2 and then 3, and start
// becomes 7, past the size of 6, which ends the loop. After a closing LF there is one more round,
// of length 0.
std::size_t LongestLine(const std::string& bytes) {
  std::size_t longest = 0;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  return longest;
}

// A complete valid message that the tests change where they need to. Message IDs are given without
// angle brackets; the headers must show them with brackets.
TOutgoingMessage Reply(std::string body) {
  TOutgoingMessage message;
  message.from = {"Ann Example", "ann@example.org"};
  message.to = {{"Bob Example", "bob@example.net"}};
  message.subject = "Re: Plans";
  message.messageId = "1700000000.42.abc@example.org";
  message.inReplyTo = "orig@example.net";
  message.references = {"first@example.net", "orig@example.net"};
  message.date = 1700000000;
  message.body = std::move(body);
  return message;
}

// One body on its whole way: outboxBody goes through BodyForMail, which must give mailBody; the
// mail built from that must declare charset and encoding and decode to mailBody again.
struct TBodyCase {
  std::string name;
  std::string codeset;
  std::string outboxBody;  // in the locale's set, as the window wrote it
  std::string mailBody;    // UTF-8 with LF breaks, as the receiver decodes it
  std::string charset;
  std::string encoding;
};

// The encoding follows from the content: 7bit for ASCII with lines of at most 998 bytes,
// quoted-printable otherwise. The rows of 998 and 999 bytes stand on either side of that limit.
// The charset is us-ascii or utf-8 and not the locale's own, so 0xA4 from ISO-8859-15 arrives as
// the three UTF-8 bytes of the euro sign.
std::vector<TBodyCase> BodyCases() {
  const std::string longLine(2000, 'x');
  std::string cjkLine;
  for (int i = 0; i < 500; ++i) {
    cjkLine += "\xE4\xB8\xAD";  // 中, three bytes each: 1,500 bytes on one line
  }
  return {
      {"LoneDotLine", "UTF-8", "above\r\n.\r\nbelow\r\n", "above\n.\nbelow\n", "us-ascii", "7bit"},
      {"FromAtLineStart", "UTF-8", "From me to you\r\n>From\r\n", "From me to you\n>From\n",
       "us-ascii", "7bit"},
      {"TrailingSpaces", "UTF-8", "end   \r\nnext\t\r\n", "end   \nnext\t\n", "us-ascii", "7bit"},
      {"EmptyBody", "UTF-8", "", "", "us-ascii", "7bit"},
      {"LineOf998Bytes", "UTF-8", std::string(998, 'y') + "\n", std::string(998, 'y') + "\n",
       "us-ascii", "7bit"},
      {"LineOf999Bytes", "UTF-8", std::string(999, 'y') + "\n", std::string(999, 'y') + "\n",
       "us-ascii", "quoted-printable"},
      {"LineOf2000Bytes", "UTF-8", "a\r\n" + longLine + "\r\nz\r\n", "a\n" + longLine + "\nz\n",
       "us-ascii", "quoted-printable"},
      {"EuroAndUmlautInLatin9", "ISO-8859-15", "5 \xA4 f\xFCr dich\r\n",
       "5 \xE2\x82\xAC f\xC3\xBCr dich\n", "utf-8", "quoted-printable"},
      {"CjkInUtf8", "UTF-8", "\xE4\xBD\xA0\xE5\xA5\xBD\r\n" + cjkLine + "\r\n",
       "\xE4\xBD\xA0\xE5\xA5\xBD\n" + cjkLine + "\n", "utf-8", "quoted-printable"},
  };
}

class OutgoingBody : public ::testing::TestWithParam<TBodyCase> {};

TEST_P(OutgoingBody, DecodesToTheTypedTextWithinTheLineLimit) {
  const TBodyCase& row = GetParam();
  const std::string body = BodyForMail(row.outboxBody, TCodePage(row.codeset));
  EXPECT_EQ(body, row.mailBody);

  const std::string bytes = BuildOutgoingMessage(Reply(body));
  // RFC 5322 allows 998 characters in a line, not counting its break.
  EXPECT_LE(LongestLine(bytes), 998u);
  // The built mail has LF breaks only. A CR would also be counted into the line by LongestLine.
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  const TParsedMail mail(bytes);
  EXPECT_EQ(mail.Charset(), row.charset);
  EXPECT_EQ(mail.BodyHeader("Content-Transfer-Encoding"), row.encoding);
  EXPECT_EQ(mail.DecodedBody(), row.mailBody);
  EXPECT_STREQ(mail.Header("MIME-Version"), "1.0");
}

INSTANTIATE_TEST_SUITE_P(Bodies, OutgoingBody, ::testing::ValuesIn(BodyCases()), TCaseName());

// The window writes the body as it stands, mostly without a last break.
TEST(OutgoingMessage, EndsAnUnendedLastLine) {
  // The three rows take both encodings: a short ASCII line, a line that is too long for 7bit, and
  // a line that is not ASCII.
  const struct {
    std::string body;
    std::string encoding;
  } cases[] = {{"last line", "7bit"},
               {std::string(999, 'y'), "quoted-printable"},
               {"f\xC3\xBCr", "quoted-printable"}};
  for (const auto& row : cases) {
    const TParsedMail mail(BuildOutgoingMessage(Reply(row.body)));
    EXPECT_EQ(mail.BodyHeader("Content-Transfer-Encoding"), row.encoding) << row.body;
    // Exactly one break is added, and it must be visible after decoding, also where the body is
    // quoted-printable.
    EXPECT_EQ(mail.DecodedBody(), row.body + "\n");
  }
}

// A body that did not come through BodyForMail still decodes exactly: a CR or
// NUL byte may not pass as 7bit.
TEST(OutgoingMessage, KeepsRawControlBytesOfTheBody) {
  // The length is given because the literal holds a NUL byte, where the constructor without it
  // would stop: 3 + 1 + 3 + 1 + 5 + 1 = 14.
  const std::string body("one\rtwo\0three\n", 14);
  const TParsedMail mail(BuildOutgoingMessage(Reply(body)));
  EXPECT_EQ(mail.BodyHeader("Content-Transfer-Encoding"), "quoted-printable");
  EXPECT_EQ(mail.DecodedBody(), body);
}

TEST(OutgoingMessage, CarriesTheAddressesSubjectAndThreading) {
  TOutgoingMessage outgoing = Reply("Fine.\n");
  outgoing.from = {"J\xC3\xB6rg M\xC3\xBCller", "joerg@example.de"};
  // The comma in this name separates addresses unless the name is quoted; lost quoting would turn
  // one recipient into two.
  outgoing.to = {{"Bob, Jr.", "bob@example.net"},
                 {"", "carol@example.com"},
                 {"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99", "li@example.cn"}};
  // The 1,200 letters have no space where a header could be folded, so the subject has to be split
  // in another way to stay within 998 bytes and must still come back whole. The literal is cut
  // after \x9C because the 'b' that follows would be read as another hex digit.
  outgoing.subject =
      "Re: \xC3\x9C"
      "ber die Pl\xC3\xA4ne " +
      std::string(1200, 's');
  const std::string bytes = BuildOutgoingMessage(outgoing);
  EXPECT_LE(LongestLine(bytes), 998u);
  const TParsedMail mail(bytes);

  EXPECT_EQ(Mailboxes(g_mime_message_get_from(mail.Message())),
            TMailboxes({{"J\xC3\xB6rg M\xC3\xBCller", "joerg@example.de"}}));
  EXPECT_EQ(Mailboxes(g_mime_message_get_to(mail.Message())), outgoing.to);
  EXPECT_EQ(g_mime_message_get_subject(mail.Message()), outgoing.subject);
  EXPECT_STREQ(g_mime_message_get_message_id(mail.Message()), "1700000000.42.abc@example.org");
  EXPECT_STREQ(mail.Header("In-Reply-To"), "<orig@example.net>");
  EXPECT_STREQ(mail.Header("References"), "<first@example.net> <orig@example.net>");
}

// An empty value must leave the header out altogether, not write it empty. The message's own ID
// does not depend on the two and stays.
TEST(OutgoingMessage, LeavesOutThreadingHeadersThatAreEmpty) {
  TOutgoingMessage outgoing = Reply("New.\n");
  outgoing.inReplyTo.clear();
  outgoing.references.clear();
  const TParsedMail mail(BuildOutgoingMessage(outgoing));
  EXPECT_EQ(mail.Header("In-Reply-To"), nullptr);
  EXPECT_EQ(mail.Header("References"), nullptr);
  EXPECT_NE(g_mime_message_get_message_id(mail.Message()), nullptr);
}

// A line break inside a value would end its header line and let the rest pass as a header of its
// own. Each value that goes into a header is therefore given a break, or a NUL byte, followed by
// "Bcc:".
TEST(OutgoingMessage, InjectsNoHeaderThroughBreaksInValues) {
  TOutgoingMessage outgoing = Reply("Body.\n");
  outgoing.from = {"Eve\r\nBcc: from@evil.example", "eve@example.org"};
  outgoing.to = {{"Bob\nBcc: to@evil.example", "bob@example.net"}};
  outgoing.subject = "Hi\r\nBcc: subject@evil.example";
  outgoing.messageId = "id@example.org\r\nBcc: id@evil.example";
  outgoing.inReplyTo = "orig@example.net\nBcc: reply@evil.example";
  // The explicit length carries the text past the NUL byte: 15 + 1 + 21 = 37.
  outgoing.references = {std::string("ref@example.net\0Bcc: ref@evil.example", 37)};
  const std::string bytes = BuildOutgoingMessage(outgoing);
  const TParsedMail mail(bytes);

  // The raw bytes are searched as well as the parsed mail, since the parser could hide a stray
  // line.
  EXPECT_EQ(bytes.find("\nBcc:"), std::string::npos) << bytes;
  EXPECT_EQ(mail.Header("Bcc"), nullptr);
  // GMime may give no list or an empty one; either means no Bcc recipient.
  EXPECT_EQ(g_mime_message_get_bcc(mail.Message()) == nullptr
                ? 0
                : internet_address_list_length(g_mime_message_get_bcc(mail.Message())),
            0);
  // CR and LF each become a space, so a CRLF leaves two spaces here, while the lone LF in Bob's
  // name leaves one.
  EXPECT_STREQ(g_mime_message_get_subject(mail.Message()), "Hi  Bcc: subject@evil.example");
  EXPECT_EQ(Mailboxes(g_mime_message_get_to(mail.Message())),
            TMailboxes({{"Bob Bcc: to@evil.example", "bob@example.net"}}));
  EXPECT_EQ(Mailboxes(g_mime_message_get_from(mail.Message())),
            TMailboxes({{"Eve  Bcc: from@evil.example", "eve@example.org"}}));
}

TEST(OutgoingMessage, ShowsTheDateInTheLocalZone) {
  const char* before = std::getenv("TZ");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = before != nullptr ? before : "";
  // POSIX counts the offset westward, so -5:30 means 5 hours 30 minutes east of UTC; the part in
  // angle brackets is only the zone's name.
  setenv("TZ", "<+0530>-5:30", 1);
  tzset();
  const TParsedMail mail(BuildOutgoingMessage(Reply("x\n")));
  // Put back before the checks, so that later tests run in the former zone. A variable that was
  // not set is removed again, since an empty TZ is not the same as none.
  before != nullptr ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();

  // 1700000000 is 22:13:20 UTC on 14 November 2023; 5:30 later it is 03:43:20 on the 15th.
  EXPECT_STREQ(mail.Header("Date"), "Wed, 15 Nov 2023 03:43:20 +0530");
  // Only the display depends on the zone; the instant must be the one given.
  EXPECT_EQ(g_date_time_to_unix(g_mime_message_get_date(mail.Message())), 1700000000);
}

struct TReplySubjectCase {
  const char* name;
  const char* subject;
  const char* reply;
};

// Reply prefixes are taken off the front, in any case and with blanks around the colon, until
// something else comes; then one "Re: " is put before the rest. In "  Re:\tAW :  SV:Antw: Plans"
// four go and "Plans" is left. "Fwd:" is not a reply prefix, so it stays and shields the "Re:"
// behind it. Two French literals are cut because the following 'f' or 'F' would be taken as a hex
// digit.
constexpr TReplySubjectCase kReplySubjects[] = {
    {.name = "Plain", .subject = "Plans", .reply = "Re: Plans"},
    {.name = "AlreadyReply", .subject = "Re: Plans", .reply = "Re: Plans"},
    {.name = "StackedAnyCase", .subject = "RE: re: rE:Plans", .reply = "Re: Plans"},
    {.name = "German", .subject = "AW: Aw: Plans", .reply = "Re: Plans"},
    {.name = "Nordic", .subject = "SV: Plans", .reply = "Re: Plans"},
    {.name = "Dutch", .subject = "Antw: ANTW: Plans", .reply = "Re: Plans"},
    {.name = "French",
     .subject = "R\xC3\xA9"
                "f : Plans",
     .reply = "Re: Plans"},
    {.name = "FrenchUpperCase",
     .subject = "R\xC3\x89"
                "F: Plans",
     .reply = "Re: Plans"},
    {.name = "SpaceBeforeColon", .subject = "Re : Plans", .reply = "Re: Plans"},
    {.name = "MixedWithBlanks", .subject = "  Re:\tAW :  SV:Antw: Plans", .reply = "Re: Plans"},
    {.name = "Empty", .subject = "", .reply = "Re: "},
    {.name = "OnlyPrefix", .subject = "Re:", .reply = "Re: "},
    {.name = "WordNotPrefix", .subject = "Reply: Plans", .reply = "Re: Reply: Plans"},
    {.name = "LongerWord", .subject = "Antwort: Plans", .reply = "Re: Antwort: Plans"},
    {.name = "NoColon", .subject = "Re Plans", .reply = "Re: Re Plans"},
    {.name = "PrefixAfterOther", .subject = "Fwd: Re: Plans", .reply = "Re: Fwd: Re: Plans"},
    {.name = "PrefixInside", .subject = "Plans Re: dates", .reply = "Re: Plans Re: dates"},
};

class ReplySubjectTable : public ::testing::TestWithParam<TReplySubjectCase> {};

TEST_P(ReplySubjectTable, HasOneReplyPrefix) {
  EXPECT_EQ(ReplySubject(GetParam().subject), GetParam().reply);
}

INSTANTIATE_TEST_SUITE_P(Subjects, ReplySubjectTable, ::testing::ValuesIn(kReplySubjects),
                         TCaseName());

struct TBodyForMailCase {
  std::string name;
  std::string codeset;
  std::string outboxBody;
  std::string mailBody;
};

// CRLF is one break and a lone CR or LF is one each, so CR CR LF gives two and so does LF CR. The
// C locale's set, ANSI_X3.4-1968, is read as UTF-8, so its bytes pass unchanged. 0xBD shows that
// the named set is really used: it is œ in ISO-8859-15 and ½ in ISO-8859-1. 0x81 stands for no
// character in CP1252 and becomes U+FFFD.
std::vector<TBodyForMailCase> BodyForMailCases() {
  return {
      {"CrLfToLf", "UTF-8", "a\r\nb\r\n", "a\nb\n"},
      {"LoneCrToLf", "UTF-8", "a\rb\r", "a\nb\n"},
      {"LoneLfKept", "UTF-8", "a\nb", "a\nb"},
      {"CrCrLfIsTwoBreaks", "UTF-8", "a\r\r\nb", "a\n\nb"},
      {"LfCrIsTwoBreaks", "UTF-8", "a\n\rb", "a\n\nb"},
      {"Utf8BytesAsTheyAre", "UTF-8", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC",
       "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"},
      {"CLocaleIsUtf8", "ANSI_X3.4-1968", "caf\xC3\xA9\r\n", "caf\xC3\xA9\n"},
      {"Latin9Euro", "ISO-8859-15", "\xA4 \xBD \xFC\r\n", "\xE2\x82\xAC \xC5\x93 \xC3\xBC\n"},
      {"Latin1Half", "ISO-8859-1", "\xBD\r", "\xC2\xBD\n"},
      {"ByteOfNoCharacter", "CP1252",
       "a\x81"
       "b\x80",
       "a\xEF\xBF\xBD"
       "b\xE2\x82\xAC"},
      {"EmptyBody", "ISO-8859-15", "", ""},
  };
}

class BodyForMailTable : public ::testing::TestWithParam<TBodyForMailCase> {};

TEST_P(BodyForMailTable, IsUtf8WithLfBreaks) {
  // No break is added at the end here: "a\nb" stays as it is, and ending the last line is left to
  // BuildOutgoingMessage.
  EXPECT_EQ(BodyForMail(GetParam().outboxBody, TCodePage(GetParam().codeset)), GetParam().mailBody);
}

INSTANTIATE_TEST_SUITE_P(Bodies, BodyForMailTable, ::testing::ValuesIn(BodyForMailCases()),
                         TCaseName());

TEST(NewMessageId, IsUniqueAndInTheOwnDomain) {
  // Two calls in direct succession, so a time in seconds would not be enough to tell the IDs
  // apart.
  const std::string first = NewMessageId("ann@mail.example.org");
  const std::string second = NewMessageId("ann@mail.example.org");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.ends_with("@mail.example.org")) << first;
  // The angle brackets belong to the header and not to the ID; blanks or breaks would damage the
  // header.
  EXPECT_EQ(first.find_first_of("<> \r\n"), std::string::npos) << first;
}

TEST(NewMessageId, FallsBackWhereTheOwnAddressNamesNoDomain) {
  // No '@', nothing after the '@', a blank in the domain, and angle brackets in it: none of these
  // can stand in an ID, so a fixed domain takes their place.
  for (const char* own : {"ann", "ann@", "ann@exa mple.org", "ann@<evil>"}) {
    const std::string id = NewMessageId(own);
    EXPECT_TRUE(id.ends_with("@localhost.invalid")) << own << " gave " << id;
  }
}

}  // namespace
