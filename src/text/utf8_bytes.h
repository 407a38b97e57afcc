#pragma once
// UTF-8 as the body holds it: strict sequences, and the escapes that stand for
// the bytes of a file the locale could not decode, the three-byte forms of the
// lone surrogates U+DC80 to U+DCFF (U+DC00 + the byte).

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "runtime/escaped_byte.h"

// A byte that continues a character rather than starting one.
inline bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where each of parts parts of a text of size bytes starts, near an equal
// share apiece and each at the first byte from there that is no continuation
// byte, followed by the size: byteAt(position) reads the text. A sequence
// starts at such a byte and holds none after its first, so no part begins
// inside a character.
template <typename TByteAt>
std::vector<std::size_t> CharacterAlignedParts(std::size_t size, std::size_t parts,
                                               TByteAt byteAt) {
  std::vector<std::size_t> starts(parts + 1, size);
  starts[0] = 0;
  for (std::size_t part = 1; part < parts; ++part) {
    std::size_t at = std::max(starts[part - 1], part * (size / parts));
    while (at < size && IsContinuation(byteAt(at))) {
      ++at;
    }
    starts[part] = at;
  }
  return starts;
}

inline bool IsEscape(char32_t c) {
  return IsEscapeOfUndecodableByte(c);
}

struct TUtf8Sequence {
  char32_t character = 0;
  std::size_t length = 0;  // 0: the byte at the start does not begin a valid one
};

// One strict UTF-8 sequence at at: no overlong forms, no surrogates, nothing
// past U+10FFFF. With escapesAllowed, surrogates are read as well, for the
// escapes among them.
TUtf8Sequence ReadUtf8(std::string_view bytes, std::size_t at, bool escapesAllowed);

// One character of the body's UTF-8, its escapes among them; a broken byte,
// which the body never holds, reads as U+FFFD one byte long.
inline TUtf8Sequence ReadCharacter(std::string_view bytes, std::size_t at) {
  const TUtf8Sequence sequence = ReadUtf8(bytes, at, true);
  return sequence.length == 0 ? TUtf8Sequence{0xFFFD, 1} : sequence;
}
