#pragma once
// Finds the body's line breaks, CR LF pairs, in a run of its bytes. Where they
// are few, memchr leaps to each CR; where they come thick, a word of eight
// bytes is read at a time and each pair taken from its mask, since a call of
// memchr per pair would cost more than the pairs are long; and a run of empty
// lines, words of nothing but line breaks, is measured whole and told as one.

#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/byte_words.h"

// Four line breaks as a word reads them.
inline constexpr std::uint64_t kFourLineBreaks = 0x0A0D0A0D0A0D0A0DULL;

// Calls found(at) for the CR of each pair in run, in order, or for a run of
// empty lines emptyLines(at, count), count pairs from at two bytes apart;
// following is the byte after the run, which may be a pair's LF ('\0' where
// none follows).
template <class TFound, class TEmptyLines>
void ForEachLineBreak(std::string_view run, char following, TFound found, TEmptyLines emptyLines) {
  const char* data = run.data();
  const std::size_t size = run.size();
  std::size_t at = 0;
  while (at < size) {
    const void* cr = std::memchr(data + at, '\r', size - at);
    if (cr == nullptr) {
      return;
    }
    at = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
    // A word is read with the byte after it, which may hold its last CR's LF.
    for (; at + sizeof(std::uint64_t) < size; at += sizeof(std::uint64_t)) {
      const std::uint64_t word = WordAt(data, at);
      if (word == kFourLineBreaks) {
        std::size_t end = at + sizeof word;
        while (end + sizeof word <= size && WordAt(data, end) == kFourLineBreaks) {
          end += sizeof word;
        }
        emptyLines(at, (end - at) / 2);
        at = end - sizeof word;
        continue;
      }
      const std::uint64_t crs = BytesEqual(word, '\r');
      if (crs == 0) {
        break;
      }
      std::uint64_t pairs = crs & (BytesEqual(word, '\n') >> 8);
      if ((crs >> 63) != 0 && data[at + sizeof word] == '\n') {
        pairs |= std::uint64_t{1} << 63;
      }
      for (; pairs != 0; pairs &= pairs - 1) {
        found(at + static_cast<std::size_t>(std::countr_zero(pairs)) / 8);
      }
    }
    if (at + sizeof(std::uint64_t) >= size) {
      for (; at < size; ++at) {
        if (data[at] == '\r' && (at + 1 < size ? data[at + 1] : following) == '\n') {
          found(at);
        }
      }
    }
  }
}
