// TCodePage without any widget: strict UTF-8 decoding with escaped bytes, the
// line-break modes, the single-byte tables built with iconv, and the exact
// round trip of arbitrary bytes.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "case_name.h"
#include "runtime/code_page.h"
#include "runtime/errors.h"

using namespace std::literals;

namespace {

// Runs TCodePage over tables of bytes and text, checking both directions and the failure path.
// Decode rows go through ToUtf16 and back through FromUtf16, encode rows go one way because
// several texts share the same bytes, and unencodable rows must raise EUnencodable. The round-trip
// fixture drops fixed expectations and asks that bytes come back unchanged in both line-break
// modes. The rule behind the tables is that a byte which cannot be kept as a character becomes the
// unit 0xDC00 plus that byte, so encoding can restore it.
std::u16string Units(std::u16string_view text) {
  return std::u16string(text);
}

struct TDecodeCase {
  std::string_view name;
  std::string_view codeset;
  // A view with its own length, so a row can hold a NUL byte. Such a row needs the sv suffix,
  // since a plain literal would be cut at the NUL.
  std::string_view bytes;
  TLineBreaks breaks;
  std::u16string_view expected;
};

// A refused byte shows up as 0xDC00 plus its value: C0 AF gives DCC0 DCAF. NUL and a stray CR or
// LF are escaped the same way, so 0D becomes DC0D, while a CRLF in Document mode becomes a single
// \n. Some expected literals are split before the b, because a hex escape takes every hex digit
// that follows and \xDC00b would be read as one number.
constexpr TDecodeCase kDecodeCases[] = {
    {.name = "ascii",
     .codeset = "UTF-8",
     .bytes = "plain text",
     .breaks = TLineBreaks::None,
     .expected = u"plain text"},
    {.name = "two_byte",
     .codeset = "UTF-8",
     .bytes = "\xC3\xA4",
     .breaks = TLineBreaks::None,
     .expected = u"\u00E4"},
    {.name = "astral_pair",
     .codeset = "UTF-8",
     .bytes = "\xF0\x9F\x98\x80",
     .breaks = TLineBreaks::None,
     .expected = u"\U0001F600"},
    {.name = "no_break_space_kept",
     .codeset = "UTF-8",
     .bytes = "a\xC2\xA0z",
     .breaks = TLineBreaks::None,
     .expected = u"a\u00A0z"},
    {.name = "byte_order_mark_kept",
     .codeset = "UTF-8",
     .bytes = "\xEF\xBB\xBFx",
     .breaks = TLineBreaks::None,
     .expected = u"\uFEFFx"},
    {.name = "overlong_two",
     .codeset = "UTF-8",
     .bytes = "\xC0\xAF",
     .breaks = TLineBreaks::None,
     .expected = u"\xDCC0\xDCAF"},
    {.name = "overlong_three",
     .codeset = "UTF-8",
     .bytes = "\xE0\x80\xAF",
     .breaks = TLineBreaks::None,
     .expected = u"\xDCE0\xDC80\xDCAF"},
    {.name = "overlong_four",
     .codeset = "UTF-8",
     .bytes = "\xF0\x8F\xBF\xBF",
     .breaks = TLineBreaks::None,
     .expected = u"\xDCF0\xDC8F\xDCBF\xDCBF"},
    {.name = "encoded_surrogate",
     .codeset = "UTF-8",
     .bytes = "\xED\xA0\x80",
     .breaks = TLineBreaks::None,
     .expected = u"\xDCED\xDCA0\xDC80"},
    {.name = "above_10FFFF",
     .codeset = "UTF-8",
     .bytes = "\xF4\x90\x80\x80",
     .breaks = TLineBreaks::None,
     .expected = u"\xDCF4\xDC90\xDC80\xDC80"},
    {.name = "highest_code_point",
     .codeset = "UTF-8",
     .bytes = "\xF4\x8F\xBF\xBF",
     .breaks = TLineBreaks::None,
     .expected = u"\U0010FFFF"},
    {.name = "truncated_at_end",
     .codeset = "UTF-8",
     .bytes = "x\xE2\x82",
     .breaks = TLineBreaks::None,
     .expected = u"x\xDCE2\xDC82"},
    {.name = "truncated_before_ascii",
     .codeset = "UTF-8",
     .bytes = "\xE2\x82y",
     .breaks = TLineBreaks::None,
     .expected = u"\xDCE2\xDC82y"},
    {.name = "lone_continuation",
     .codeset = "UTF-8",
     .bytes = "\x80",
     .breaks = TLineBreaks::None,
     .expected = u"\xDC80"},
    {.name = "never_valid_byte",
     .codeset = "UTF-8",
     .bytes = "\xFF\xFE",
     .breaks = TLineBreaks::None,
     .expected = u"\xDCFF\xDCFE"},
    {.name = "nul",
     .codeset = "UTF-8",
     .bytes = "a\0b"sv,
     .breaks = TLineBreaks::None,
     .expected = u"a\xDC00"
                 u"b"},
    {.name = "line_separator",
     .codeset = "UTF-8",
     .bytes = "\xE2\x80\xA8",
     .breaks = TLineBreaks::Document,
     .expected = u"\xDCE2\xDC80\xDCA8"},
    {.name = "paragraph_separator",
     .codeset = "UTF-8",
     .bytes = "\xE2\x80\xA9",
     .breaks = TLineBreaks::Document,
     .expected = u"\xDCE2\xDC80\xDCA9"},
    {.name = "frame_marks",
     .codeset = "UTF-8",
     .bytes = "\xEF\xB7\x90\xEF\xB7\x91",
     .breaks = TLineBreaks::Document,
     .expected = u"\xDCEF\xDCB7\xDC90\xDCEF\xDCB7\xDC91"},
    {.name = "object_mark",
     .codeset = "UTF-8",
     .bytes = "\xEF\xBF\xBC",
     .breaks = TLineBreaks::Document,
     .expected = u"\xDCEF\xDCBF\xDCBC"},
    {.name = "crlf_single_line",
     .codeset = "UTF-8",
     .bytes = "a\r\nb",
     .breaks = TLineBreaks::None,
     .expected = u"a\xDC0D\xDC0A"
                 u"b"},
    {.name = "crlf_document",
     .codeset = "UTF-8",
     .bytes = "a\r\nb",
     .breaks = TLineBreaks::Document,
     .expected = u"a\nb"},
    {.name = "lone_breaks_document",
     .codeset = "UTF-8",
     .bytes = "\r|\n|\n\r",
     .breaks = TLineBreaks::Document,
     .expected = u"\xDC0D|\xDC0A|\xDC0A\xDC0D"},
    {.name = "cr_before_crlf",
     .codeset = "UTF-8",
     .bytes = "\r\r\n",
     .breaks = TLineBreaks::Document,
     .expected = u"\xDC0D\n"},
    {.name = "breaks_around_block_edges",
     .codeset = "UTF-8",
     .bytes = "abcdefg\r\nhijklmnopq\r\n",
     .breaks = TLineBreaks::Document,
     .expected = u"abcdefg\nhijklmnopq\n"},
    {.name = "posix_locale_is_utf8",
     .codeset = "ANSI_X3.4-1968",
     .bytes = "\xC3\xA4\xE4",
     .breaks = TLineBreaks::None,
     .expected = u"\u00E4\xDCE4"},
    {.name = "unknown_set_is_utf8",
     .codeset = "NO-SUCH-SET",
     .bytes = "\xC3\xA4",
     .breaks = TLineBreaks::None,
     .expected = u"\u00E4"},
    {.name = "latin1_high_bytes",
     .codeset = "ISO-8859-1",
     .bytes = "\xE4\xA0\xFF\x80",
     .breaks = TLineBreaks::None,
     .expected = u"\u00E4\u00A0\u00FF\u0080"},
    {.name = "latin1_utf8_bytes",
     .codeset = "ISO-8859-1",
     .bytes = "\xC3\xA4",
     .breaks = TLineBreaks::None,
     .expected = u"\u00C3\u00A4"},
    {.name = "latin1_crlf_document",
     .codeset = "ISO-8859-1",
     .bytes = "\r\n\r\xE4\n",
     .breaks = TLineBreaks::Document,
     .expected = u"\n\xDC0D\u00E4\xDC0A"},
    {.name = "cp1252_euro_and_holes",
     .codeset = "CP1252",
     .bytes = "\x80\x81\x8D\x9F",
     .breaks = TLineBreaks::None,
     .expected = u"\u20AC\xDC81\xDC8D\u0178"},
    {.name = "koi8r_cyrillic",
     .codeset = "KOI8-R",
     .bytes = "\xC1\xE1",
     .breaks = TLineBreaks::None,
     .expected = u"\u0430\u0410"},
};

class TDecodeTest : public ::testing::TestWithParam<TDecodeCase> {};

// Each row tests two things with one table: the exact units that decoding gives, and that encoding
// those units restores the input.
TEST_P(TDecodeTest, DecodesAndReadsBackTheSameBytes) {
  const TDecodeCase& test = GetParam();
  const TCodePage page(test.codeset);
  const std::u16string text = page.ToUtf16(test.bytes, test.breaks);
  EXPECT_EQ(text, Units(test.expected));
  // This is why a lone LF must not decode to a plain \n. In Document mode "a\r\nb" becomes "a\nb",
  // and \n is written back as CRLF, so a lone 0A has to stay apart as DC0A to come back as one
  // byte.
  EXPECT_EQ(page.FromUtf16(text), test.bytes);
}

INSTANTIATE_TEST_SUITE_P(CodePage, TDecodeTest, ::testing::ValuesIn(kDecodeCases), TCaseName());

// One-way rows: U+2028, U+2029, \n, \r and \r\n all encode to the same CRLF, so decoding could not
// tell which of them the text held.
struct TEncodeCase {
  std::string_view name;
  std::string_view codeset;
  std::u16string_view text;
  std::string_view expected;
};

// Text that only the user or Qt makes: breaks typed or pasted, characters the
// set lacks, broken surrogates.
constexpr TEncodeCase kEncodeCases[] = {
    {.name = "typed_block_break", .codeset = "UTF-8", .text = u"a\u2029b", .expected = "a\r\nb"},
    {.name = "typed_line_break", .codeset = "UTF-8", .text = u"a\u2028b", .expected = "a\r\nb"},
    {.name = "pasted_lf", .codeset = "UTF-8", .text = u"a\nb", .expected = "a\r\nb"},
    {.name = "pasted_cr", .codeset = "UTF-8", .text = u"a\rb", .expected = "a\r\nb"},
    {.name = "pasted_crlf_is_one", .codeset = "UTF-8", .text = u"a\r\nb", .expected = "a\r\nb"},
    {.name = "pair_with_low_in_escape_range",
     .codeset = "UTF-8",
     .text = u"\xD800\xDC41",
     .expected = "\xF0\x90\x81\x81"},
    {.name = "latin1_typed_break",
     .codeset = "ISO-8859-1",
     .text = u"\u00E4\u2029",
     .expected = "\xE4\r\n"},
    {.name = "cp1252_euro", .codeset = "CP1252", .text = u"\u20AC", .expected = "\x80"},
};

class TEncodeTest : public ::testing::TestWithParam<TEncodeCase> {};

// The row with D800 DC41 guards the order of checks in encoding. Its low unit lies among the
// escape units, yet the pair is one character: 0x10000 + 0x41 = 0x10041, written as F0 90 81 81.
// Treating DC41 as an escaped byte first would break it.
TEST_P(TEncodeTest, Encodes) {
  const TEncodeCase& test = GetParam();
  EXPECT_EQ(TCodePage(test.codeset).FromUtf16(test.text), test.expected);
}

INSTANTIATE_TEST_SUITE_P(CodePage, TEncodeTest, ::testing::ValuesIn(kEncodeCases), TCaseName());

struct TUnencodableCase {
  std::string_view name;
  std::string_view codeset;
  std::u16string_view text;
  // Whole code points, not UTF-16 units: the emoji is named once as 0x1F600, although the text
  // holds it as two surrogates. A broken surrogate is named by its own value.
  std::vector<char32_t> named;  // what the error names, in order
};

// Characters the set lacks, and broken surrogates, are never turned into '?':
// the error names each once, the first few, in the order they appear. An
// escaped byte of the old body is no such character.
const TUnencodableCase kUnencodableCases[] = {
    {.name = "lone_high_surrogate", .codeset = "UTF-8", .text = u"a\xD800", .named = {0xD800}},
    {.name = "lone_low_outside_escapes", .codeset = "UTF-8", .text = u"\xDE00", .named = {0xDE00}},
    {.name = "latin1_euro_cjk_emoji",
     .codeset = "ISO-8859-1",
     .text = u"1\u20AC \u65E5 \U0001F600 \u20AC \xDC80",
     .named = {0x20AC, 0x65E5, 0x1F600}},
    {.name = "latin1_only_the_first_five",
     .codeset = "ISO-8859-1",
     .text = u"\u0100\u0101\u0102\u0103\u0104\u0105\u0106",
     .named = {0x100, 0x101, 0x102, 0x103, 0x104}},
};

class TUnencodableTest : public ::testing::TestWithParam<TUnencodableCase> {};

// Checks the list and its order together. In the Latin-1 row the euro sign occurs twice but is
// named once, and DC80 is left out because it encodes to the byte 80.
TEST_P(TUnencodableTest, RaisesNamingTheCharacters) {
  const TUnencodableCase& test = GetParam();
  try {
    TCodePage(test.codeset).FromUtf16(test.text);
    // Reached only if FromUtf16 returned normally; without it a missing exception would let the
    // test pass.
    ADD_FAILURE() << "encoded";
  } catch (const EUnencodable& error) {
    EXPECT_EQ(error.Characters(), test.named);
    EXPECT_EQ(error.CharacterSet(), test.codeset);
  }
}

INSTANTIATE_TEST_SUITE_P(CodePage, TUnencodableTest, ::testing::ValuesIn(kUnencodableCases),
                         TCaseName());

// The parameter is the character set name, so each test below runs once per set.
class TRoundTripTest : public ::testing::TestWithParam<std::string_view> {
 protected:
  // Takes the bytes through both modes. A failed ASSERT leaves this helper only, so the caller's
  // loop goes on to the next string.
  void ExpectRoundTrip(const std::string& bytes) {
    for (TLineBreaks breaks : {TLineBreaks::None, TLineBreaks::Document}) {
      const std::u16string text = page.ToUtf16(bytes, breaks);
      // Decoding never lengthens the text: an escaped byte gives one unit, a two- or three-byte
      // sequence one, a four-byte sequence two, and a CRLF at most two.
      ASSERT_LE(text.size(), bytes.size());
      ASSERT_EQ(page.FromUtf16(text), bytes) << "breaks " << static_cast<int>(breaks);
    }
  }

  TCodePage page{GetParam()};
};

// Covers all 65536 pairs in both modes, among them CR LF, LF CR, NUL next to anything, and a
// sequence start followed by every possible second byte.
TEST_P(TRoundTripTest, EveryTwoByteString) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      // The braces build a string of exactly two characters, so a zero byte is kept instead of
      // ending it.
      ExpectRoundTrip({static_cast<char>(first), static_cast<char>(second)});
    }
  }
}

// Short strings over an alphabet rich in sequence starts, continuations and
// breaks, so that partial and mixed sequences meet at every offset.
TEST_P(TRoundTripTest, RandomMixedStrings) {
  // The alphabet can spell the special sequences of the decode table, such as E2 80 A8 (line
  // separator), EF B7 90 (a frame mark), ED A0 80 (an encoded surrogate) and F4 90 80 80 (above
  // 10FFFF), as well as their cut-off beginnings.
  constexpr std::string_view kAlphabet =
      "a\r\n\x80\x8F\x90\x9F\xA0\xA8\xA9\xBF\xC2\xC3\xDF\xE0\xE2\xED\xEF\xF0\xF4\xF5\xFF\xB7\xBC"sv;
  // The fixed seed makes a failing string come up again on the next run with the same standard
  // library.
  std::mt19937 random(20240601);
  // Both bounds are inclusive, hence the size minus one.
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::uniform_int_distribution<int> length(1, 24);
  for (int round = 0; round < 50000; ++round) {
    std::string bytes;
    // The length is drawn once, when the loop starts; each pass then draws one byte.
    for (int i = length(random); i > 0; --i) {
      bytes += kAlphabet[pick(random)];
    }
    ExpectRoundTrip(bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(CodePage, TRoundTripTest,
                         ::testing::Values("UTF-8"sv, "ISO-8859-1"sv, "CP1252"sv, "KOI8-R"sv),
                         [](const auto& test) {
                           std::string name(test.param);
                           // Test names may not contain hyphens, so ISO-8859-1 becomes ISO88591.
                           std::erase(name, '-');
                           return name;
                         });

// ANSI_X3.4-1968 is the name glibc reports for plain ASCII in the C locale, and it counts as UTF-8
// here. Name() must keep the requested set, so 8859-15 may not turn into its near twin 8859-1.
TEST(CodePageNames, ReportTheSetAndWhetherItIsUtf8) {
  EXPECT_TRUE(TCodePage("UTF-8").IsUtf8());
  EXPECT_TRUE(TCodePage("utf8").IsUtf8());
  EXPECT_TRUE(TCodePage("ANSI_X3.4-1968").IsUtf8());
  EXPECT_FALSE(TCodePage("ISO-8859-1").IsUtf8());
  EXPECT_EQ(TCodePage("ISO-8859-15").Name(), "ISO-8859-15");
}

}  // namespace
