// Lossless byte <-> UTF-16 mapping in the locale's character set. UTF-8 is
// decoded strictly; a single-byte set goes through a table that iconv fills
// one byte at a time. Whatever would not survive the widgets unchanged is
// carried as an escaped byte (a lone low surrogate), so every byte string
// reads back exactly as it was set.

#include "runtime/code_page.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/escaped_byte.h"

namespace {

char16_t Escaped(unsigned char byte) {
  return static_cast<char16_t>(EscapeOf(byte));
}

bool IsEscape(char16_t unit) {
  return IsEscapeOfAnyByte(unit);
}
bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

bool IsBreak(char16_t unit) {
  return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029;
}

// Characters that Qt's text classes turn into something else (block breaks,
// frame marks, object anchors) or that would end a string early on the way
// to the window system.
bool HeldBack(char32_t c) {
  return c == 0 || c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029 || c == 0xFDD0 ||
         c == 0xFDD1 || c == 0xFFFC;
}

// True when all eight bytes lie in 0x0E..0x7F, the range that needs no look at
// line breaks, escapes or multi-byte sequences. Subtracting 0x0E from each
// byte borrows, and so sets that byte's top bit, only for a byte below 0x0E.
bool EightPlainBytes(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return ((word | (word - 0x0E0E0E0E0E0E0E0EULL)) & 0x8080808080808080ULL) == 0;
}

// The same test over four UTF-16 units.
bool FourPlainUnits(const char16_t* units) {
  std::uint64_t word;
  std::memcpy(&word, units, sizeof word);
  return ((word | (word - 0x000E000E000E000EULL)) & 0xFF80FF80FF80FF80ULL) == 0;
}

// The end of the run of plain units from start, in whole blocks of four.
std::size_t PlainRun(std::u16string_view text, std::size_t start) {
  std::size_t end = start;
  while (end + 4 <= text.size() && FourPlainUnits(text.data() + end)) {
    end += 4;
  }
  return end;
}

// The length of the well-formed UTF-8 sequence at bytes, or 0: shortest forms
// only, nothing above U+10FFFF, and surrogates only where allowed.
std::size_t DecodeSequence(const unsigned char* bytes, std::size_t available, char32_t& c,
                           bool surrogatesAllowed = false) {
  const unsigned char lead = bytes[0];
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED && !surrogatesAllowed ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (available < length) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = bytes[k];
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
      return 0;
    }
    c = (c << 6) | (next & 0x3F);
  }
  return length;
}

// A CR or LF at position i: a CR LF pair of a document is one '\n', anything
// else an escaped byte. Returns the bytes consumed.
std::size_t DecodeBreak(const unsigned char* bytes, std::size_t size, std::size_t i,
                        TLineBreaks breaks, char16_t*& out) {
  if (breaks == TLineBreaks::Document && bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
    *out++ = u'\n';
    return 2;
  }
  *out++ = Escaped(bytes[i]);
  return 1;
}

void EncodeUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool NamesUtf8(std::string_view codeset) {
  std::string key;
  for (char c : codeset) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  // The C/POSIX locale reports plain ASCII; UTF-8 is its lossless superset.
  return key.empty() || key == "utf8" || key == "ansix341968" || key == "ascii" ||
         key == "usascii" || key == "646";
}

}  // namespace

std::size_t DecodeUtf8Character(std::string_view bytes, char32_t& character,
                                bool surrogatesAllowed) {
  if (bytes.empty()) {
    return 0;
  }
  const auto* start = reinterpret_cast<const unsigned char*>(bytes.data());
  if (start[0] < 0x80) {
    character = start[0];
    return 1;
  }
  char32_t decoded = 0;
  const std::size_t length = DecodeSequence(start, bytes.size(), decoded, surrogatesAllowed);
  if (length > 0) {
    character = decoded;
  }
  return length;
}

void AppendUtf8Character(char32_t character, std::string& out) {
  EncodeUtf8(character, out);
}

const TCodePage& TCodePage::Current() {
  static const TCodePage current(nl_langinfo(CODESET));
  return current;
}

TCodePage::TCodePage(std::string_view codeset) : name(codeset), utf8(NamesUtf8(codeset)) {
  if (!utf8) {
    BuildTables();
  }
}

void TCodePage::BuildTables() {
  iconv_t converter = iconv_open("UTF-32LE", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    // A set that iconv does not know: UTF-8 still keeps every byte.
    utf8 = true;
    return;
  }
  for (int byte = 1; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    char* inCursor = &in;
    std::size_t inLeft = 1;
    unsigned char result[8];
    char* outCursor = reinterpret_cast<char*>(result);
    std::size_t outLeft = sizeof result;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inCursor, &inLeft, &outCursor, &outLeft) ==
            static_cast<std::size_t>(-1) ||
        outLeft != sizeof result - 4) {
      continue;
    }
    const char32_t c = result[0] | result[1] << 8 | result[2] << 16 | char32_t{result[3]} << 24;
    // Keeping the maps one-to-one keeps the round trips exact.
    if (c > 0xFFFF || IsSurrogate(c) || textEncode.contains(c)) {
      continue;
    }
    textDecode[byte] = c;
    textEncode[c] = static_cast<unsigned char>(byte);
    if (HeldBack(c)) {
      continue;
    }
    decode[byte] = c;
    encode[c] = static_cast<unsigned char>(byte);
  }
  iconv_close(converter);
  for (int byte = 0x0E; byte < 0x80; ++byte) {
    asciiCompatible = asciiCompatible && decode[byte] == static_cast<char32_t>(byte);
  }
}

std::u16string TCodePage::ToUtf16(std::string_view bytes, TLineBreaks breaks) const {
  std::u16string text(bytes.size(), u'\0');
  text.resize(ToUtf16(bytes, breaks, text.data()));
  return text;
}

std::size_t TCodePage::ToUtf16(std::string_view bytes, TLineBreaks breaks, char16_t* out) const {
  return utf8 ? DecodeUtf8(bytes, breaks, out) : DecodeTable(bytes, breaks, out);
}

std::size_t TCodePage::DecodeUtf8(std::string_view text, TLineBreaks breaks, char16_t* out) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  char16_t* const start = out;
  std::size_t i = 0;
  while (i < size) {
    if (i + 8 <= size && EightPlainBytes(bytes + i)) {
      std::copy(bytes + i, bytes + i + 8, out);
      out += 8;
      i += 8;
      continue;
    }
    const unsigned char byte = bytes[i];
    if (byte == '\r' || byte == '\n') {
      i += DecodeBreak(bytes, size, i, breaks, out);
      continue;
    }
    if (byte < 0x80) {
      *out++ = byte == 0 ? Escaped(0) : byte;
      ++i;
      continue;
    }
    char32_t c = 0;
    const std::size_t length = DecodeSequence(bytes + i, size - i, c);
    if (length == 0 || HeldBack(c)) {
      // The bytes after an escaped lead are escaped in turn as they come.
      *out++ = Escaped(byte);
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(c);
    }
    i += length;
  }
  return static_cast<std::size_t>(out - start);
}

std::size_t TCodePage::DecodeTable(std::string_view text, TLineBreaks breaks, char16_t* out) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  char16_t* const start = out;
  std::size_t i = 0;
  while (i < size) {
    const unsigned char byte = bytes[i];
    if (byte == '\r' || byte == '\n') {
      i += DecodeBreak(bytes, size, i, breaks, out);
      continue;
    }
    const char32_t c = decode[byte];
    *out++ = c != 0 ? static_cast<char16_t>(c) : Escaped(byte);
    ++i;
  }
  return static_cast<std::size_t>(out - start);
}

std::string TCodePage::FromUtf16(std::u16string_view text) const {
  std::vector<char32_t> unencodable;
  std::string bytes = Encode(text, unencodable);
  if (!unencodable.empty()) {
    throw EUnencodable(std::move(unencodable), name);
  }
  return bytes;
}

std::string TCodePage::Encode(std::u16string_view text, std::vector<char32_t>& unencodable) const {
  const auto unencoded = [&unencodable](char32_t c) {
    if (unencodable.size() < EUnencodable::kShown &&
        std::find(unencodable.begin(), unencodable.end(), c) == unencodable.end()) {
      unencodable.push_back(c);
    }
  };
  std::string out;
  out.reserve(text.size());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const std::size_t run = asciiCompatible ? PlainRun(text, i) : i;
    if (run > i) {
      const std::size_t used = out.size();
      out.resize(used + (run - i));
      std::copy(text.data() + i, text.data() + run, out.data() + used);
      i = run;
      continue;
    }
    const char16_t unit = text[i];
    if (IsBreak(unit)) {
      out += "\r\n";
      i += unit == u'\r' && i + 1 < size && text[i + 1] == u'\n' ? 2 : 1;
      continue;
    }
    // A pair first: the low half of a real pair may lie in the escape range.
    if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(text[i + 1])) {
      const char32_t c = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      if (!EncodeCharacter(c, out)) {
        unencoded(c);
      }
      i += 2;
      continue;
    }
    if (IsEscape(unit)) {
      out += static_cast<char>(ByteOfEscape(unit));
    } else if (IsSurrogate(unit) || !EncodeCharacter(unit, out)) {
      if (IsSurrogate(unit)) {
        out += '?';
      }
      unencoded(unit);
    }
    ++i;
  }
  return out;
}

bool TCodePage::EncodeCharacter(char32_t c, std::string& out) const {
  if (utf8) {
    EncodeUtf8(c, out);
    return true;
  }
  if (c < 0x80 && decode[c] == c) {
    out += static_cast<char>(c);
    return true;
  }
  const auto found = encode.find(c);
  out += found != encode.end() ? static_cast<char>(found->second) : '?';
  return found != encode.end();
}

char32_t TCodePage::CodePointOf(unsigned char byte) const {
  if (utf8 || byte == 0) {
    return byte < 0x80 ? byte : 0;
  }
  return textDecode[byte];
}

bool TCodePage::ByteOf(char32_t character, unsigned char& byte) const {
  if (character == 0 || (utf8 && character < 0x80)) {
    byte = static_cast<unsigned char>(character);
    return true;
  }
  const auto found = textEncode.find(character);
  if (found == textEncode.end()) {
    return false;
  }
  byte = found->second;
  return true;
}
