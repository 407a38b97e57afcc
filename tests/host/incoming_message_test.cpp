// Real messages read through GMime: headers decoded, the body chosen and
// decoded from its parts, and every part that is not shown listed.

#include "host/incoming_message.h"

#include <gtest/gtest.h>

#include <string_view>

#include "host/host_error.h"

// Found by argument-dependent lookup, so beside the types, not in a namespace.
bool operator==(const TMailbox& a, const TMailbox& b) {
  return a.name == b.name && a.address == b.address;
}

// Comparing vectors of attachments goes through this, so order, name, type and decoded size must
// all agree.
bool operator==(const TAttachment& a, const TAttachment& b) {
  return a.name == b.name && a.type == b.type && a.size == b.size;
}

// GoogleTest picks this up for its failure messages, which would otherwise show the raw bytes of
// the struct.
void PrintTo(const TAttachment& attachment, std::ostream* out) {
  *out << "{" << attachment.name << ", " << attachment.type << ", " << attachment.size << "}";
}

// The type is compared as written, so the expected values have to use the same letter case as the
// parser's result.
bool operator==(const TProtectedPart& a, const TProtectedPart& b) {
  return a.kind == b.kind && a.type == b.type;
}

void PrintTo(const TProtectedPart& part, std::ostream* out) {
  *out << (part.kind == TProtection::Signed ? "signed " : "encrypted ") << part.type;
}

namespace {

TEST(IncomingHeaders, EncodedWordsAndGroupsAreDecoded) {
  // The subject mixes two character sets. In ISO-8859-15 the byte A4 is the euro sign and an
  // underscore stands for a space, so the first word gives "Prix € 10". The blank between two
  // neighbouring encoded words is dropped, so the dash follows the 10 directly, while the blank
  // before the plain "fin" stays.
  const TIncomingMessage message = ParseIncomingMessage(
      "From: =?ISO-8859-1?Q?Andr=E9_L=E9vy?= <andre@example.fr>\n"
      "Reply-To: Desk <desk@example.fr>\n"
      "To: =?UTF-8?B?w5hyamFu?= <orjan@example.se>, plain@example.org\n"
      "Cc: Team: one@example.org, Two <two@example.org>;, undisclosed-recipients:;\n"
      "Subject: =?ISO-8859-15?Q?Prix_=A4_10?= =?UTF-8?B?4oCT?= fin\n"
      "Date: Thu, 1 Feb 2024 11:00:00 +0100\n"
      "Message-ID: <abc.123@example.fr>\n"
      "References: <first@example.org>\n <second@example.org> <third@example.org>\n"
      "\n"
      "Body\n");
  EXPECT_EQ(message.from, (TMailboxes{{"André Lévy", "andre@example.fr"}}));
  EXPECT_EQ(message.replyTo, (TMailboxes{{"Desk", "desk@example.fr"}}));
  EXPECT_EQ(message.to, (TMailboxes{{"Ørjan", "orjan@example.se"}, {"", "plain@example.org"}}));
  // Groups are flattened to their members: the Team group yields two mailboxes, and the empty
  // undisclosed-recipients group adds none.
  EXPECT_EQ(message.cc, (TMailboxes{{"", "one@example.org"}, {"Two", "two@example.org"}}));
  EXPECT_EQ(message.subject, "Prix € 10– fin");
  // 11:00 at +0100 is 10:00 UTC on 1 February 2024, so an offset that was ignored would show as a
  // difference of 3600 seconds.
  EXPECT_EQ(message.date, std::optional<std::time_t>(1706781600));
  EXPECT_EQ(message.messageId, "abc.123@example.fr");
  // The header is folded over two lines, yet its ids come out as one list, in order and without
  // their angle brackets.
  EXPECT_EQ(message.references, (std::vector<std::string>{"first@example.org", "second@example.org",
                                                          "third@example.org"}));
}

TEST(IncomingHeaders, AbsentOrBrokenDatesAndIdsAreEmpty) {
  // The empty string leaves the Date header out altogether and the other one cannot be parsed;
  // both have to end as nullopt instead of an error or a made-up time.
  for (const std::string_view date : {"", "Date: the day after tomorrow\n"}) {
    const TIncomingMessage message =
        ParseIncomingMessage(std::string("From: a@example.org\n") + std::string(date) + "\nx\n");
    EXPECT_EQ(message.date, std::nullopt) << date;
    EXPECT_EQ(message.subject, "");
    EXPECT_EQ(message.messageId, "");
    EXPECT_TRUE(message.references.empty());
  }
}

TEST(IncomingHeaders, BytesThatAreNoMessageAreRefused) {
  // No input, text without any header and binary bytes must all throw, so a file of the wrong kind
  // is not shown as an empty message.
  for (const std::string_view bytes : {std::string_view(""), std::string_view("just some words\n"),
                                       std::string_view("\xff\xfe\x01\x02", 4)}) {
    EXPECT_THROW(ParseIncomingMessage(bytes), EHostFailure) << bytes;
  }
}

// htmlOnly defaults to false, so a row sets it only when its text had to be made from HTML.
struct TBodyCase {
  std::string_view name;
  std::string_view message;
  std::string_view body;
  bool htmlOnly = false;
};

// Some rows depend on single bytes. In the invalid UTF-8 case C3 is not followed by a continuation
// byte, so it alone becomes U+FFFD and the "(" survives, while ED A0 80 would be a surrogate and
// gives three replacements. In the DelSp case "zitiert" ends in two spaces and loses one, which
// leaves the blank before "weiter". When text parts are joined, the empty one adds no gap, and
// line ends at the end of a part are cut to keep one empty line between parts.
constexpr TBodyCase kBodyCases[] = {
    {.name = "QuotedPrintableLatin9",
     .message = "Content-Type: text/plain; charset=ISO-8859-15\n"
                "Content-Transfer-Encoding: quoted-printable\n\n"
                "Preis: 10 =A4, sch=F6n, eine sehr lange Zeile die weich umbrochen=\n"
                " wird.\n",
     .body = "Preis: 10 €, schön, eine sehr lange Zeile die weich umbrochen wird.\n"},
    {.name = "Base64Utf8",
     .message = "Content-Type: text/plain; charset=utf-8\n"
                "Content-Transfer-Encoding: base64\n\n"
                "R3LDvMOfZSBhdXMgS8O2bG4g4oCUIGJpcyBiYWxkCg==\n",
     .body = "Grüße aus Köln — bis bald\n"},
    {.name = "CrLfLineEndsBecomeLf",
     .message = "Subject: x\r\n\r\nfirst\r\nsecond\r\n\r\n\r\n",
     .body = "first\nsecond\n"},
    {.name = "FlowedWithDelSp",
     .message = "Content-Type: text/plain; charset=utf-8; format=Flowed; DelSp=Yes\n\n"
                "Ein Donaudampf \nschiff f\xC3\xA4hrt.\n> zitiert  \n> weiter\n-- \nGru\xC3\x9F\n",
     .body = "Ein Donaudampfschiff fährt.\n> zitiert weiter\n-- \nGruß\n"},
    {.name = "FlowedWithoutDelSpKeepsTheSpace",
     .message = "Content-Type: text/plain; format=flowed\n\nsoft \nbreak\n",
     .body = "soft break\n"},
    {.name = "UndeclaredEightBitTextIsGuessed",
     .message = "Content-Type: text/plain\n\ncaf\xE9 cr\xE8me\n",
     .body = "café crème\n"},
    {.name = "InvalidUtf8BecomesReplacementCharacters",
     .message = "Content-Type: text/plain; charset=utf-8\n\nok \xC3\x28 \xED\xA0\x80!\n",
     .body = "ok \uFFFD( \uFFFD\uFFFD\uFFFD!\n"},
    {.name = "AlternativeShowsThePlainVersion",
     .message = "Content-Type: multipart/alternative; boundary=b\n\n"
                "--b\nContent-Type: text/html\n\n<p>rich</p>\n"
                "--b\nContent-Type: text/plain\n\nplain\n"
                "--b--\n",
     .body = "plain\n"},
    {.name = "InlineTextPartsJoinWithAnEmptyLine",
     .message = "Content-Type: multipart/mixed; boundary=b\n\n"
                "--b\nContent-Type: text/plain\n\nfirst\n\n\n"
                "--b\nContent-Type: text/plain; charset=iso-8859-1\n"
                "Content-Disposition: inline\n\nsecond \xA7\n"
                "--b\nContent-Type: text/plain\n\n\n"
                "--b\nContent-Type: text/plain\n\nthird"
                "\n--b--\n",
     .body = "first\n\nsecond §\n\nthird\n"},
    {.name = "HtmlOnlyBecomesText",
     .message = "Content-Type: text/html; charset=iso-8859-1\n"
                "Content-Transfer-Encoding: quoted-printable\n\n"
                "<html><head><style>p {}</style></head><body><p>Gr=FC=DFe &amp; <b>mehr</b></p>"
                "<p>Zeile<br>zwei</p></body></html>\n",
     .body = "Grüße & mehr\n\nZeile\nzwei\n",
     .htmlOnly = true},
    {.name = "HtmlAlternativesOnlyAreHtmlOnly",
     .message = "Content-Type: multipart/alternative; boundary=b\n\n"
                "--b\nContent-Type: text/enriched\n\nrich\n"
                "--b\nContent-Type: multipart/related; boundary=c\n\n"
                "--c\nContent-Type: text/html\n\n<div>html</div>\n--c--\n"
                "--b--\n",
     .body = "html\n",
     .htmlOnly = true},
    {.name = "SignedContentIsShown",
     .message = "Content-Type: multipart/signed; protocol=\"application/pgp-signature\";"
                " micalg=pgp-sha256; boundary=s\n\n"
                "--s\nContent-Type: text/plain\n\nsigned words\n"
                "--s\nContent-Type: application/pgp-signature\n\n-----BEGIN PGP SIGNATURE-----\n"
                "--s--\n",
     .body = "signed words\n"},
};

class IncomingBody : public ::testing::TestWithParam<TBodyCase> {};

// The attachment check holds for the whole table: versions of an alternative that were passed
// over, and the signature of a signed message, must not be listed as attachments.
TEST_P(IncomingBody, IsTheReadableText) {
  const TIncomingMessage message = ParseIncomingMessage(GetParam().message);
  EXPECT_EQ(message.body, GetParam().body);
  EXPECT_EQ(message.htmlOnly, GetParam().htmlOnly);
  EXPECT_TRUE(message.attachments.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, IncomingBody, ::testing::ValuesIn(kBodyCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(IncomingParts, EveryPartNotShownIsListedWithItsDecodedSize) {
  // The parts spell their names in different ways. The split name has "Gr%FC" in ISO-8859-1 and
  // then the plain "sse.bin", which must be decoded and joined to "Grüsse.bin". The image has no
  // disposition, so its name comes from the Content-Type.
  const TIncomingMessage message = ParseIncomingMessage(
      "Content-Type: multipart/mixed; boundary=b\n\n"
      "--b\nContent-Type: text/plain\n\nsee attached\n"
      "--b\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n"
      "Content-Disposition: attachment; filename*=UTF-8''na%C3%AFve%20report.pdf\n\n"
      "JVBERi0xLjQKAAEC\n"
      "--b\nContent-Type: image/PNG; name=\"=?utf-8?q?Bild_=C3=A4?=.png\"\n"
      "Content-Transfer-Encoding: base64\n\niVBORw0KGgo=\n"
      "--b\nContent-Type: application/octet-stream\n"
      "Content-Disposition: attachment;\n filename*0*=iso-8859-1''Gr%FC;\n filename*1=sse.bin\n\n"
      "12345\n"
      "--b\nContent-Type: text/plain\nContent-Disposition: attachment\n\nnotes\n"
      "--b\nContent-Type: text/html\n\n<p>also html</p>\n"
      "--b\nContent-Type: message/rfc822\n\nSubject: inner\n\ninner body\n"
      "--b--\n");
  // The part holding "notes" is plain text too, but its attachment disposition keeps it out of the
  // body.
  EXPECT_EQ(message.body, "see attached\n");
  // A plain text part was found, so the HTML part is listed below and not converted.
  EXPECT_FALSE(message.htmlOnly);
  // Sizes count decoded bytes: 16 base64 characters give 12, and 12 characters with one padding
  // sign give 8. The line end before a boundary belongs to the boundary, so "12345" counts 5. The
  // inner message counts its header, the empty line and its body: 14 + 2 + 10 = 26. "image/PNG" is
  // expected in lower case.
  const std::vector<TAttachment> expected = {
      {"naïve report.pdf", "application/pdf", 12},
      {"Bild ä.png", "image/png", 8},
      {"Grüsse.bin", "application/octet-stream", 5},
      {"", "text/plain", 5},
      {"", "text/html", 16},
      {"", "message/rfc822", 26},
  };
  EXPECT_EQ(message.attachments, expected);
}

TEST(IncomingParts, ProtectedPartsAreRecordedAndNotListed) {
  // The signed part wraps a multipart of its own, so this also checks that the search goes on
  // inside it: its text becomes the body and its image is listed.
  const TIncomingMessage message = ParseIncomingMessage(
      "Content-Type: multipart/mixed; boundary=b\n\n"
      "--b\nContent-Type: multipart/signed; protocol=\"application/pgp-signature\"; boundary=s\n\n"
      "--s\nContent-Type: multipart/mixed; boundary=m\n\n"
      "--m\nContent-Type: text/plain\n\nsigned text\n"
      "--m\nContent-Type: image/gif\nContent-Disposition: attachment; filename=a.gif\n\nGIF\n"
      "--m--\n"
      "--s\nContent-Type: application/pgp-signature\n\nsig\n"
      "--s--\n"
      "--b\nContent-Type: multipart/encrypted; protocol=\"application/pgp-encrypted\"; "
      "boundary=e\n\n"
      "--e\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n"
      "--e\nContent-Type: application/octet-stream\n\n-----BEGIN PGP MESSAGE-----\n"
      "--e--\n"
      "--b\nContent-Type: application/pkcs7-mime; smime-type=enveloped-data; name=smime.p7m\n"
      "Content-Transfer-Encoding: base64\n\nMIAGCSqGSIb3DQEHA6CAMIACAQAx\n"
      "--b--\n");
  EXPECT_EQ(message.body, "signed text\n");
  // The list holds only the image. The signature, both parts of the encrypted multipart and the
  // S/MIME part are left out, since none of them is something the reader could use as a file.
  EXPECT_EQ(message.attachments, (std::vector<TAttachment>{{"a.gif", "image/gif", 3}}));
  // Protected parts come in the order of the message, with one entry for each container and none
  // for the parts inside it. S/MIME has no multipart around it, so there the type of the part
  // itself is recorded as encrypted.
  const std::vector<TProtectedPart> expected = {
      {TProtection::Signed, "multipart/signed"},
      {TProtection::Encrypted, "multipart/encrypted"},
      {TProtection::Encrypted, "application/pkcs7-mime"},
  };
  EXPECT_EQ(message.protectedParts, expected);
}

TEST(IncomingParts, AnAttachedMessageIsNotReadAsBody) {
  // The message as a whole is a message/rfc822 part with an inline disposition, the combination
  // most likely to have its inner text taken for the body.
  const TIncomingMessage message = ParseIncomingMessage(
      "Content-Type: message/rfc822\nContent-Disposition: inline; filename=fwd.eml\n\n"
      "Subject: inner\nContent-Type: text/plain\n\ninner text\n");
  EXPECT_EQ(message.body, "");
  // This has to be an ASSERT: with an EXPECT the test would go on and index into an empty vector.
  ASSERT_EQ(message.attachments.size(), 1u);
  EXPECT_EQ(message.attachments[0].name, "fwd.eml");
  EXPECT_EQ(message.attachments[0].type, "message/rfc822");
}

}  // namespace
