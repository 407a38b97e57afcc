#pragma once
// The locale's character set (LC_CTYPE, read with nl_langinfo(CODESET)) and the
// lossless mapping between our byte strings and UTF-16 text for the toolkit.
// UTF-8 serves also the C/POSIX locale; any other set is decoded byte by byte
// through iconv. A byte that does not decode, or that the widgets would
// reinterpret (a lone CR or LF, U+2028, U+2029, Qt's frame marks U+FDD0/U+FDD1,
// U+FFFC), is held as the lone surrogate U+DC00 + byte and maps back to itself.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class TLineBreaks {
  None,      // single-line texts: every CR and LF is an escaped byte
  Document,  // texts of several lines, such as an error's: CR LF <-> '\n'
};

// One well-formed UTF-8 character at the start of bytes, by the same strict
// rules as the code page's own decoding: its length, or 0 where none starts
// there (then character is left as it was). With surrogatesAllowed the
// three-byte forms of U+D800 to U+DFFF are read too, for the body's escapes.
// The program's one UTF-8 decoder.
std::size_t DecodeUtf8Character(std::string_view bytes, char32_t& character,
                                bool surrogatesAllowed = false);
void AppendUtf8Character(char32_t character, std::string& out);

class TCodePage {
 public:
  // The locale's set; call after setlocale().
  static const TCodePage& Current();
  explicit TCodePage(std::string_view codeset);

  bool IsUtf8() const { return utf8; }
  const std::string& Name() const { return name; }

  std::u16string ToUtf16(std::string_view bytes, TLineBreaks breaks) const;
  // The same into a caller's buffer of at least bytes.size() units, so that a
  // toolkit string can be filled in place; returns the units written.
  std::size_t ToUtf16(std::string_view bytes, TLineBreaks breaks, char16_t* out) const;
  // Every line break the widgets produce ('\n', '\r', CR LF, U+2028, U+2029)
  // becomes CR LF. Text that holds a character the set cannot hold (or a
  // broken surrogate) raises EUnencodable naming the first few of them:
  // nothing is ever turned into '?' unseen.
  std::string FromUtf16(std::u16string_view text) const;

  // A single-byte set's own map, with nothing held back for the widgets: the
  // character that a byte stands for alone, 0 where it stands for none (byte
  // 0 stands for U+0000); and the byte of a character, false for none. In
  // UTF-8 only the ASCII bytes stand alone.
  char32_t CodePointOf(unsigned char byte) const;
  bool ByteOf(char32_t character, unsigned char& byte) const;

 private:
  std::size_t DecodeUtf8(std::string_view bytes, TLineBreaks breaks, char16_t* out) const;
  std::size_t DecodeTable(std::string_view bytes, TLineBreaks breaks, char16_t* out) const;
  // The characters that could not be encoded, distinct, up to a few; '?' stands
  // in their place in out.
  std::string Encode(std::u16string_view text, std::vector<char32_t>& unencodable) const;
  bool EncodeCharacter(char32_t character, std::string& out) const;
  void BuildTables();

  std::string name;
  bool utf8 = true;
  bool asciiCompatible = true;         // bytes 0x0E-0x7F stand for themselves
  std::array<char32_t, 256> decode{};  // 0 where the byte does not decode alone
  std::unordered_map<char32_t, unsigned char> encode;
  std::array<char32_t, 256> textDecode{};
  std::unordered_map<char32_t, unsigned char> textEncode;
};
