// The body between the locale's bytes and the body control's UTF-8: what each
// kind of byte becomes, that every body comes back byte for byte, that a
// valid UTF-8 body is taken over without a copy, and that Send refuses what
// the locale's set cannot hold.

#include "text/body_encoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "runtime/errors.h"
#include "runtime/parallel_work.h"
#include "text/utf8_bytes.h"

namespace {

using namespace std::string_view_literals;

struct TDecodeCase {
  std::string_view name;
  std::string_view codeset;
  std::string_view bytes;
  std::string_view text;  // the control's UTF-8; \xed\xb2\x80-\xed\xb3\xbf are escapes
};

const TDecodeCase kDecodeCases[] = {
    {"Utf8AsItStands", "UTF-8", "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac\r\n\x1a\0end"sv,
     "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac\r\n\x1a\0end"sv},
    {"Utf8LoneBytesEscaped", "UTF-8",
     "a\xff"
     "b\x80",
     "a\xed\xb3\xbf"
     "b\xed\xb2\x80"},
    {"Utf8OverlongEscaped", "UTF-8", "\xc0\xaf", "\xed\xb3\x80\xed\xb2\xaf"},
    {"Utf8EncodedSurrogateEscaped", "UTF-8", "\xed\xb3\xbf",
     "\xed\xb3\xad\xed\xb2\xb3\xed\xb2\xbf"},
    {"Utf8TruncatedEscaped", "UTF-8", "x\xe2\x82", "x\xed\xb3\xa2\xed\xb2\x82"},
    {"Utf8BeyondTheLastCodePoint", "UTF-8", "\xf4\x90\x80\x80",
     "\xed\xb3\xb4\xed\xb2\x90\xed\xb2\x80\xed\xb2\x80"},
    {"Latin1EveryByteStandsForItself", "ISO-8859-1", "\xe9\r\n\xff", "\xc3\xa9\r\n\xc3\xbf"},
    {"Koi8rCyrillic", "KOI8-R", "\xf0\xd2\xc9\xd7\xc5\xd4",
     "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},
    {"Iso88597UndefinedByteEscaped", "ISO-8859-7", "\xe1\xae", "\xce\xb1\xed\xb2\xae"},
};

class TBodyDecoding : public testing::TestWithParam<TDecodeCase> {};

TEST_P(TBodyDecoding, EachByteBecomesItsCharacterOrItsEscapeAndComesBack) {
  const TDecodeCase& c = GetParam();
  const TCodePage codePage(c.codeset);
  const TBodyEncoding encoding(codePage);
  const std::string text = encoding.Decoded(std::string(c.bytes));
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(encoding.Encoded(text), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Bodies, TBodyDecoding, testing::ValuesIn(kDecodeCases), TCaseName());

TEST(TBodyEncodingRoundTrip, EveryByteValueInEverySetComesBack) {
  std::string everyByte;
  for (int value = 0; value < 256; ++value) {
    everyByte += static_cast<char>(value);
  }
  everyByte += "\xe2\x82\xac\xc3";  // and a valid and a broken sequence at the end
  for (std::string_view codeset :
       {"UTF-8"sv, "ISO-8859-1"sv, "CP1252"sv, "KOI8-R"sv, "ISO-8859-7"sv}) {
    SCOPED_TRACE(std::string(codeset));
    const TCodePage codePage(codeset);
    const TBodyEncoding encoding(codePage);
    EXPECT_EQ(encoding.Encoded(encoding.Decoded(everyByte)), everyByte);
  }
}

TEST(TBodyEncodingRoundTrip, AValidUtf8BodyIsTakenOverWithoutACopy) {
  const TCodePage codePage("UTF-8");
  std::string body(1 << 16, 'x');
  body += "\xc3\xa9";
  const char* bytes = body.data();
  const std::string text = TBodyEncoding(codePage).Decoded(std::move(body));
  EXPECT_EQ(text.data(), bytes);
}

// The decoding as a reading of one character or byte at a time would make it.
std::string DecodedByteByByte(std::string_view bytes, const TCodePage& codePage) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    const TUtf8Sequence sequence = ReadUtf8(bytes, at, false);
    if (codePage.IsUtf8() && sequence.length > 0) {
      text.append(bytes, at, sequence.length);
      at += sequence.length;
      continue;
    }
    const char32_t c = codePage.IsUtf8() ? 0 : codePage.CodePointOf(byte);
    AppendUtf8Character(c != 0 || byte == 0 ? c : EscapeOf(byte), text);
    ++at;
  }
  return text;
}

// Long bodies, read a word at a time, with runs of undecodable bytes and
// characters of every length starting at every offset of a word, some cut
// short: the result is the one a byte-by-byte reading gives, and keeps the
// room for typing that the bytes came with.
TEST(TBodyEncodingRoundTrip, LongMixedBodiesDecodeAsReadByteByByte) {
  // ASCII between the others, then none, so that runs of undecodable bytes
  // grow long; valid characters with the first and last lead bytes in them.
  const std::vector<std::string_view> kMixes[] = {
      {"plain ascii text ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x80", "\xff\xfe",
       "\xc3", "\xe2\x82", "\xf0\x9f", "\xed\xb3\xbf", "\r\n", "\xc0\xaf"},
      {"\xc2\xa0", "\xf4\x8f\xbf\xbf", "\xc1\xbf", "\xf5\x80\x80", "\xfe\xfd\xfc\xfb", "\x80\xbf",
       "\xc2", "\xf4\x8f", "\xe0\xa0", "\xdf"},
      // Two- and three-byte characters whose leads take any continuation
      // byte, among sequences of those leads cut short or broken.
      {"\xe4\xb8\xad", "\xef\xbf\xbf", "\xe1\x80\x80", "\xdf\xbf", "\xe1\x80",
       "\xee\x80"
       "A",
       "\xc2"
       "A",
       "\xe4\xb8\xad\xe6\x96\x87", "\xed\x9f\xbf", "\xec\xbf", "\xef", "\xe0\x80\x80",
       "\xed\xa0\x80"},
  };
  std::mt19937 random(1207);
  for (std::string_view codeset : {"UTF-8"sv, "KOI8-R"sv}) {
    const TCodePage codePage(codeset);
    for (int body = 0; body < 80; ++body) {
      const std::vector<std::string_view>& pieces = kMixes[body % std::size(kMixes)];
      std::string bytes;
      while (bytes.size() < 2000) {
        bytes += pieces[random() % pieces.size()];
      }
      std::string input;
      input.reserve(bytes.size() + 100);
      input = bytes;
      const std::size_t room = input.capacity() - input.size();
      const std::string expected = DecodedByteByByte(bytes, codePage);
      const std::string text = TBodyEncoding(codePage).Decoded(std::move(input));
      ASSERT_EQ(text, expected) << codeset << " body " << body;
      EXPECT_GE(text.capacity() - text.size(), room);
    }
  }
}

// Sequences right and wrong: each kind of character, continuation bytes
// where none belongs, overlong forms, surrogates, code points past U+10FFFF
// and characters cut short.
constexpr std::string_view kSequences[] = {
    "\xc3\xa9",
    "\xe2\x82\xac",
    "\xef\xbf\xbf",
    "\xf0\x9f\x98\x80",
    "\xf4\x8f\xbf\xbf",
    "\xed\x9f\xbf",
    "\xee\x80\x80",
    "\x80",
    "\xbf\xbf",
    "\xc3\xa9\x80",
    "\xe2\x82\xac\xac",
    "\xc3(",
    "\xe2(\xa1",
    "\xe2\x82(",
    "\xf0(\x8c\xbc",
    "\xf0\x90\x8c(",
    "\xc0\x80",
    "\xc1\xbf",
    "\xe0\x80\x80",
    "\xe0\x9f\xbf",
    "\xf0\x80\x80\x80",
    "\xf0\x8f\xbf\xbf",
    "\xed\xa0\x80",
    "\xed\xbf\xbf",
    "\xf4\x90\x80\x80",
    "\xf5\x80\x80\x80",
    "\xf7\xbf\xbf\xbf",
    "\xf8\x88\x80\x80\x80",
    "\xff",
    "\xc3",
    "\xe2\x82",
    "\xf0\x9f\x98",
};

// What stands before a sequence: ASCII, or a character of each length, which
// the check reads together with the sequence's first bytes.
constexpr std::string_view kBefore[] = {"a", "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80"};

// Each sequence starting at every offset around the ends of the fast check's
// steps of sixteen bytes and blocks of 64, after each kind of character,
// with text after it or at the very end; and as much again after an
// undecodable byte at the start, after which the check starts anew. The
// decoding is the one a byte-by-byte reading gives.
TEST(TBodyEncodingRoundTrip, SequencesAtEveryOffsetOfABlockDecodeAsReadByteByByte) {
  const TCodePage codePage("UTF-8");
  const TBodyEncoding encoding(codePage);
  for (const std::string_view start : {""sv, "\xff"sv}) {
    for (const std::string_view before : kBefore) {
      for (const std::string_view sequence : kSequences) {
        for (std::size_t offset = before.size() + start.size(); offset < 140; ++offset) {
          std::string bytes(start);
          bytes += std::string(offset - start.size() - before.size(), 'x');
          bytes += before;
          bytes += sequence;
          for (const std::string_view after : {""sv, "\xe4\xb8\xad and more text after it"sv}) {
            const std::string body = bytes + std::string(after);
            ASSERT_EQ(encoding.Decoded(body), DecodedByteByByte(body, codePage))
                << testing::PrintToString(body) << " at " << offset;
          }
        }
      }
    }
  }
}

// The fault written a byte before the place of a cut, at it and a byte after
// it: only the whole characters around the fault change, as a byte-by-byte
// reading of them gives.
void ExpectFaultDecodedAlone(const TBodyEncoding& encoding, const std::string& strict,
                             std::string_view fault, std::size_t cutAt) {
  const TCodePage codePage("UTF-8");
  for (int shift = -1; shift <= 1; ++shift) {
    const std::size_t at = cutAt + shift;
    std::string body = strict;
    body.replace(at, fault.size(), fault);
    const std::size_t from = at - (at - 1) % 4 - 8;
    const std::size_t to = from + 8 + ((fault.size() + 3) / 4 + 2) * 4;
    const std::string around = DecodedByteByByte(body.substr(from, to - from), codePage);
    const std::string text = encoding.Decoded(std::move(body));
    SCOPED_TRACE(testing::PrintToString(std::string(fault)) + " at " + std::to_string(at));
    ASSERT_EQ(text.size(), strict.size() - (to - from) + around.size());
    EXPECT_EQ(std::string_view(text).substr(from, around.size()), around);
    EXPECT_TRUE(std::string_view(text).substr(0, from) == std::string_view(strict).substr(0, from));
    EXPECT_TRUE(std::string_view(text).substr(from + around.size()) ==
                std::string_view(strict).substr(to));
  }
}

// A large body is checked in parts at once, cut where characters start, in
// two, three and four parts. A body of four-byte characters after one ASCII
// byte, so that every cut falls inside a character, with one fault near a
// cut: a character broken by an ASCII byte, or a run of continuation bytes
// that a cut would have to step over. A strict body is taken over as it is.
TEST(TBodyEncodingRoundTrip, ALargeBodyDecodesAsReadByteByByteWhereverItsFaultIs) {
  const TCodePage codePage("UTF-8");
  const TBodyEncoding encoding(codePage);
  constexpr std::string_view kCharacter = "\xf0\x9f\x98\x80";
  std::string strict = "a";
  while (strict.size() < (std::size_t{64} << 20)) {
    strict += kCharacter;
  }
  {
    std::string whole = strict;
    const char* bytes = whole.data();
    EXPECT_EQ(encoding.Decoded(std::move(whole)).data(), bytes);
  }
  constexpr std::string_view kFaults[] = {"A", "\x80\x80\x80\x80\x80\x80\x80\x80\x80"};
  for (std::size_t parts = 2; parts <= 4; ++parts) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    const TCoresForTests cores(parts);
    for (const std::string_view fault : kFaults) {
      for (std::size_t cut = 1; cut < parts; ++cut) {
        ExpectFaultDecodedAlone(encoding, strict, fault, cut * (strict.size() / parts));
      }
    }
  }
}

// A large body with undecodable bytes throughout, a run of them on either
// side of every cut: it decodes in one to four parts as a whole, each part's escapes
// where a byte-by-byte reading puts them. Each round of the pattern starts
// with an ASCII byte, so the rounds decode alike.
TEST(TBodyEncodingRoundTrip, ALargeBodyOfUndecodableBytesDecodesAsReadByteByByte) {
  const TCodePage codePage("UTF-8");
  constexpr std::string_view kRound =
      "a\xff\xfe\x80\xc3\xa9\xe2\x82\xf0\x9f\x98\x80\xed\xa0\x80\xc0\xaf";
  const std::string decodedRound = DecodedByteByByte(kRound, codePage);
  constexpr std::size_t kRounds = (std::size_t{64} << 20) / kRound.size();
  std::string body;
  body.reserve(kRounds * kRound.size());
  std::string expected;
  expected.reserve(kRounds * decodedRound.size());
  for (std::size_t round = 0; round < kRounds; ++round) {
    body += kRound;
    expected += decodedRound;
  }
  for (std::size_t parts = 1; parts <= 4; ++parts) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    const TCoresForTests cores(parts);
    const std::string text = TBodyEncoding(codePage).Decoded(std::string(body));
    ASSERT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected);
  }
}

// Send writes a body that needs no conversion from where it stands; one with an
// escaped byte, or in a single-byte set, goes through the storage.
TEST(TBodyEncodingRoundTrip, ABodyThatNeedsNoConversionGoesOutWithoutACopy) {
  const TCodePage utf8("UTF-8");
  const TCodePage latin1("ISO-8859-1");
  const std::string plain = "caf\xc3\xa9 \xf0\x9f\x98\x80" + std::string(100, 'x');
  std::string storage;
  const std::string_view same = TBodyEncoding(utf8).EncodedView(plain, storage);
  EXPECT_EQ(same.data(), plain.data());
  EXPECT_TRUE(storage.empty());

  const std::string escaped =
      "a\xed\xb3\xbf"
      "b";
  EXPECT_EQ(TBodyEncoding(utf8).EncodedView(escaped, storage),
            "a\xff"
            "b");
  EXPECT_EQ(TBodyEncoding(latin1).EncodedView(plain.substr(0, 5), storage), "caf\xe9");
  EXPECT_EQ(storage, "caf\xe9");
}

// Typed text the set lacks is refused with its characters named, distinct
// and the first few only; the file's escaped bytes are no such characters.
TEST(TBodyEncodingRefusal, CharactersTheSetCannotHoldAreNamed) {
  const TCodePage latin1("ISO-8859-1");
  const TBodyEncoding encoding(latin1);
  try {
    encoding.Encoded("\xe2\x82\xac and \xe2\x82\xac, \xd0\x96 \xed\xb3\xbf");
    ADD_FAILURE() << "no refusal";
  } catch (const EUnencodable& error) {
    EXPECT_EQ(error.Characters(), (std::vector<char32_t>{0x20AC, 0x416}));
    EXPECT_EQ(error.CharacterSet(), "ISO-8859-1");
  }
  EXPECT_EQ(encoding.Encoded("caf\xc3\xa9 \xed\xb3\xbf"), "caf\xe9 \xff");
}

}  // namespace
