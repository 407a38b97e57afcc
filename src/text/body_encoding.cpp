// TBodyEncoding: strict UTF-8 decoding, or a single-byte set's table, with
// the undecodable bytes escaped as U+DC00 + byte.

#include "text/body_encoding.h"

#include <algorithm>
#include <vector>

#include "runtime/code_page.h"
#include "runtime/errors.h"
#include "runtime/page_population.h"
#include "runtime/parallel_work.h"
#include "text/byte_words.h"
#include "text/escape_writing.h"
#include "text/utf8_bytes.h"
#include "text/utf8_validation.h"

namespace {

// Whether the eight bytes at at are all ASCII.
bool AsciiWordAt(std::string_view bytes, std::size_t at) {
  return at + 8 <= bytes.size() && (WordAt(bytes.data(), at) & kHighBits) == 0;
}

// Whether the byte at at, not ASCII, surely starts no strict sequence: a
// continuation byte, C0, C1 and F5 to FF never do, nor a lead byte without a
// continuation byte after it. Most bytes of a file in another set are such,
// and are refused without the decoder.
bool SurelyUndecodable(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0xC2 || lead > 0xF4) {
    return true;
  }
  return at + 1 == bytes.size() || !IsContinuation(bytes[at + 1]);
}

// The length of the sequence at at when it is one of two bytes, or of three
// with a lead byte that takes any continuation bytes (all but E0 and ED): most
// of the characters of most scripts, checked here without the decoder. 0 for
// any other.
std::size_t PlainSequenceAt(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead >= 0xC2 && lead <= 0xDF) {
    return at + 1 < bytes.size() && IsContinuation(bytes[at + 1]) ? 2 : 0;
  }
  const bool anyContinuation = lead >= 0xE1 && lead <= 0xEF && lead != 0xED;
  return anyContinuation && at + 2 < bytes.size() && IsContinuation(bytes[at + 1]) &&
                 IsContinuation(bytes[at + 2])
             ? 3
             : 0;
}

// Where the next byte that UTF-8 cannot decode stands from at on, or the end.
std::size_t NextUndecodable(std::string_view bytes, std::size_t at) {
  for (at = ValidUtf8End(bytes, at); at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      at += std::max<std::size_t>(AsciiRunAt(bytes, at), 1);
      continue;
    }
    if (const std::size_t plain = PlainSequenceAt(bytes, at)) {
      at += plain;
      continue;
    }
    if (SurelyUndecodable(bytes, at)) {
      return at;
    }
    const TUtf8Sequence sequence = ReadUtf8(bytes, at, false);
    if (sequence.length == 0) {
      return at;
    }
    at += sequence.length;
  }
  return at;
}

// Below this a part of the check costs more in its thread than it saves.
constexpr std::size_t kLeastCheckedPart = std::size_t{8} << 20;

// The bytes cut into the parts that a pass over them takes at once, none
// starting inside a character: whether a byte decodes depends only on the
// bytes of its own sequence, so each part decodes as it would within the
// whole. A small body is one part.
std::vector<std::string_view> CheckedParts(std::string_view bytes) {
  const std::size_t parts = PartsFor(bytes.size(), kLeastCheckedPart);
  const std::vector<std::size_t> starts =
      CharacterAlignedParts(bytes.size(), parts, [bytes](std::size_t at) { return bytes[at]; });
  std::vector<std::string_view> pieces;
  pieces.reserve(parts);
  for (std::size_t part = 0; part < parts; ++part) {
    pieces.push_back(bytes.substr(starts[part], starts[part + 1] - starts[part]));
  }
  return pieces;
}

// Whether the bytes need no work in a UTF-8 locale: strict UTF-8 throughout,
// which the parts are exactly when the whole is.
bool ValidUtf8(std::string_view bytes) {
  const std::vector<std::string_view> pieces = CheckedParts(bytes);
  std::vector<char> strict(pieces.size(), 0);
  RunAtOnce(pieces.size(), [&](std::size_t part) {
    strict[part] = NextUndecodable(pieces[part], 0) == pieces[part].size();
  });
  return std::all_of(strict.begin(), strict.end(), [](char each) { return each != 0; });
}

// A string of exactly size bytes, to be written through data(), with room
// after them that a gap buffer takes over for typing. A body of undecodable
// bytes triples: its pages are made present at once, as the read body's are.
std::string SizedText(std::size_t size, std::size_t room) {
  std::string text;
  text.reserve(size + room);
  PopulatePages(text.data(), text.capacity());
  text.resize(size);
  return text;
}

// Whether each of the eight bytes at at, inside a run of undecodable bytes
// and so each at a sequence's start, is surely undecodable as well: not
// ASCII, and either no lead byte C2 to F4 or one without a continuation
// byte after it. The byte after the word must be there.
bool SurelyUndecodableWord(std::string_view bytes, std::size_t at) {
  const std::uint64_t word = WordAt(bytes.data(), at);
  if ((word & kHighBits) != kHighBits) {
    return false;
  }
  const std::uint64_t low = word & kLowSevenBits;
  // Without their high bits, C2 to F4 are 42 to 74: those that reach 80
  // with 3E added and stay below it with 0B.
  const std::uint64_t leads = (low + kEachByte * 0x3E) & ~(low + kEachByte * 0x0B) & kHighBits;
  const std::uint64_t continuations = word & ~(word << 1) & kHighBits;
  const bool nextContinues = IsContinuation(bytes[at + sizeof word]);
  const std::uint64_t continued =
      (continuations >> 8) | (nextContinues ? std::uint64_t{1} << 63 : 0);
  return (leads & continued) == 0;
}

// Where the run of undecodable bytes that starts at at ends: they come in
// runs, where a file is in another set, and are taken in a loop of their
// own, a word at a time where all its bytes are such.
std::size_t UndecodableRunEnd(std::string_view bytes, std::size_t at) {
  for (++at; at < bytes.size();) {
    if (at + 8 < bytes.size() && SurelyUndecodableWord(bytes, at)) {
      at += 8;
      continue;
    }
    if (static_cast<unsigned char>(bytes[at]) < 0x80 || !SurelyUndecodable(bytes, at)) {
      break;
    }
    ++at;
  }
  return at;
}

// The undecodable bytes of the bytes, each of which becomes an escape.
std::size_t UndecodableIn(std::string_view bytes) {
  std::size_t undecodable = 0;
  for (std::size_t at = NextUndecodable(bytes, 0); at < bytes.size();) {
    const std::size_t end = UndecodableRunEnd(bytes, at);
    undecodable += end - at;
    at = NextUndecodable(bytes, end);
  }
  return undecodable;
}

// The bytes with each undecodable one escaped, written where out points.
void WriteDecoded(std::string_view bytes, char* out) {
  std::size_t copied = 0;
  for (std::size_t at = NextUndecodable(bytes, 0); at < bytes.size();) {
    out = std::copy(bytes.data() + copied, bytes.data() + at, out);
    copied = UndecodableRunEnd(bytes, at);
    out = WriteEscapes(bytes.data() + at, bytes.data() + copied, out);
    at = NextUndecodable(bytes, copied);
  }
  std::copy(bytes.data() + copied, bytes.data() + bytes.size(), out);
}

// Two passes, so that the text is allocated once at its exact size: a body
// of undecodable bytes triples, and a string grown as it is written would
// hold up to twice that while it doubles. A large body takes both in parts
// at once, each part's escapes telling where its text goes.
std::string DecodedUtf8(std::string bytes) {
  const std::vector<std::string_view> pieces = CheckedParts(bytes);
  const std::size_t parts = pieces.size();
  std::vector<std::size_t> undecodable(parts);
  RunAtOnce(parts, [&](std::size_t part) { undecodable[part] = UndecodableIn(pieces[part]); });
  std::vector<std::size_t> outputStarts(parts);
  std::size_t escapedBefore = 0;
  for (std::size_t part = 0; part < parts; ++part) {
    outputStarts[part] =
        static_cast<std::size_t>(pieces[part].data() - bytes.data()) + 2 * escapedBefore;
    escapedBefore += undecodable[part];
  }
  if (escapedBefore == 0) {
    return bytes;
  }
  std::string text = SizedText(bytes.size() + 2 * escapedBefore, bytes.capacity() - bytes.size());
  RunAtOnce(parts, [&](std::size_t part) {
    WriteDecoded(pieces[part], text.data() + outputStarts[part]);
  });
  return text;
}

// What each byte of a single-byte set becomes: its character's UTF-8, or
// its escape where it stands for none.
struct TByteTable {
  char utf8[256][4];
  unsigned char length[256];
};

TByteTable TableOf(const TCodePage& codePage) {
  TByteTable table{};
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    const char32_t c = codePage.CodePointOf(byte);
    std::string utf8;
    if (c != 0 || byte == 0) {
      AppendUtf8Character(c, utf8);
    } else {
      utf8.resize(3);
      WriteEscape(byte, utf8.data());
    }
    std::copy(utf8.begin(), utf8.end(), table.utf8[byte]);
    table.length[byte] = static_cast<unsigned char>(utf8.size());
  }
  return table;
}

std::string DecodedTable(const std::string& bytes, const TCodePage& codePage) {
  const TByteTable table = TableOf(codePage);
  std::size_t size = 0;
  for (const char byte : bytes) {
    size += table.length[static_cast<unsigned char>(byte)];
  }
  std::string text = SizedText(size, bytes.capacity() - bytes.size());
  char* out = text.data();
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    out = std::copy(table.utf8[value], table.utf8[value] + table.length[value], out);
  }
  return text;
}

}  // namespace

std::string TBodyEncoding::Decoded(std::string bytes) const {
  if (codePage.IsUtf8()) {
    return DecodedUtf8(std::move(bytes));
  }
  return DecodedTable(bytes, codePage);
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
