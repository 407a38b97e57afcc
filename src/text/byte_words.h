#pragma once
// The body's bytes read eight at a time, for the passes over a whole body
// that must run at memory speed: a body is tens of megabytes, and a loop
// that looks at each byte alone costs several times what a read of it does.
// Each mask has the high bit of a byte set where that byte qualifies.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
inline constexpr std::uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7FULL;
inline constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;

// The eight bytes at at, the first in the lowest bits; at + 8 must not pass
// the end.
inline std::uint64_t WordAt(const char* bytes, std::size_t at) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes + at, sizeof word);
  return word;
}

// The bytes of the word equal to value, exactly: no borrow from one byte
// reaches the next.
inline std::uint64_t BytesEqual(std::uint64_t word, char value) {
  const std::uint64_t zeroed = word ^ (kEachByte * static_cast<unsigned char>(value));
  return ~(((zeroed & kLowSevenBits) + kLowSevenBits) | zeroed | kLowSevenBits);
}

// How many bytes a mask marks.
inline std::size_t MarkedBytes(std::uint64_t mask) {
  return static_cast<std::size_t>(((mask >> 7) * kEachByte) >> 56);
}

// How many bytes from at are ASCII, counted 32 at a time and then 8: the
// run that most of a body is. The bytes after the last whole word are left
// to the caller.
inline std::size_t AsciiRunAt(std::string_view bytes, std::size_t at) {
  const std::size_t from = at;
  const char* data = bytes.data();
  while (at + 32 <= bytes.size()) {
    const std::uint64_t any =
        WordAt(data, at) | WordAt(data, at + 8) | WordAt(data, at + 16) | WordAt(data, at + 24);
    if ((any & kHighBits) != 0) {
      break;
    }
    at += 32;
  }
  while (at + 8 <= bytes.size() && (WordAt(data, at) & kHighBits) == 0) {
    at += 8;
  }
  return at - from;
}
