// TBodyEncoding: strict UTF-8 decoding, or a single-byte set's table, with
// the undecodable bytes escaped as U+DC00 + byte.

#include "text/body_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/code_page.h"
#include "runtime/errors.h"
#include "text/utf8_bytes.h"

namespace {

// Whether the eight bytes at at are all ASCII.
bool AsciiWordAt(std::string_view bytes, std::size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::uint64_t word = 0;
  if (at + sizeof word > bytes.size()) {
    return false;
  }
  std::memcpy(&word, bytes.data() + at, sizeof word);
  return (word & kHighBits) == 0;
}

// How many bytes from at are ASCII, counted 32 at a time and then 8: the
// run that most of a body is.
std::size_t AsciiRunAt(std::string_view bytes, std::size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const std::size_t from = at;
  std::uint64_t words[4];
  while (at + sizeof words <= bytes.size()) {
    std::memcpy(words, bytes.data() + at, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) {
      break;
    }
    at += sizeof words;
  }
  while (AsciiWordAt(bytes, at)) {
    at += 8;
  }
  return at - from;
}

// Whether the bytes need no work in a UTF-8 locale: strict UTF-8 throughout.
bool ValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (const std::size_t run = AsciiRunAt(bytes, at); run > 0) {
      at += run;
      continue;
    }
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const TUtf8Sequence sequence = ReadUtf8(bytes, at, false);
    if (sequence.length == 0) {
      return false;
    }
    at += sequence.length;
  }
  return true;
}

}  // namespace

std::string TBodyEncoding::Decoded(std::string bytes) const {
  if (codePage.IsUtf8() && ValidUtf8(bytes)) {
    return bytes;
  }
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 8);
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (codePage.IsUtf8()) {
      const TUtf8Sequence sequence = ReadUtf8(bytes, at, false);
      if (sequence.length > 0) {
        text.append(bytes, at, sequence.length);
        at += sequence.length;
        continue;
      }
    } else if (const char32_t c = codePage.CodePointOf(byte); c != 0 || byte == 0) {
      AppendUtf8Character(c, text);
      ++at;
      continue;
    }
    AppendUtf8Character(EscapeOf(byte), text);
    ++at;
  }
  return text;
}

std::string TBodyEncoding::Encoded(std::string_view text) const {
  std::string bytes;
  bytes.reserve(text.size());
  std::vector<char32_t> unencodable;
  for (std::size_t at = 0; at < text.size();) {
    // ASCII is itself in UTF-8, and most of a body.
    if (codePage.IsUtf8() && AsciiWordAt(text, at)) {
      bytes.append(text, at, 8);
      at += 8;
      continue;
    }
    const TUtf8Sequence sequence = ReadUtf8(text, at, true);
    const bool read = sequence.length > 0;
    // The text is the control's own UTF-8; a broken byte in it is its own too.
    const char32_t c = read ? sequence.character : 0xFFFD;
    const std::size_t length = read ? sequence.length : 1;
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    unsigned char byte = 0;
    if (read && IsEscape(c)) {
      bytes += static_cast<char>(ByteOfEscape(c));
    } else if (read && codePage.IsUtf8() && !surrogate) {
      bytes.append(text, at, length);
    } else if (read && !codePage.IsUtf8() && codePage.ByteOf(c, byte)) {
      bytes += static_cast<char>(byte);
    } else if (std::find(unencodable.begin(), unencodable.end(), c) == unencodable.end()) {
      unencodable.push_back(c);
    }
    at += length;
  }
  if (!unencodable.empty()) {
    unencodable.resize(std::min(unencodable.size(), EUnencodable::kShown));
    throw EUnencodable(std::move(unencodable), codePage.Name());
  }
  return bytes;
}

std::string_view TBodyEncoding::EncodedView(std::string_view text, std::string& storage) const {
  if (codePage.IsUtf8() && ValidUtf8(text)) {
    return text;
  }
  storage = Encoded(text);
  return storage;
}
