#pragma once
// Finds the body's line breaks, CR LF pairs, in a run of its bytes, 64 bytes
// at a time: the CRs and LFs of a block as bit masks, sixteen bytes to an
// SSE2 compare where the target has it, a word's mask otherwise. A call of
// memchr per line cost more than the line's bytes did to read; and a run of
// empty lines, words of nothing but line breaks, is measured whole and told
// as one.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/byte_words.h"

// Four line breaks as a word reads them.
inline constexpr std::uint64_t kFourLineBreaks = 0x0A0D0A0D0A0D0A0DULL;
// Pairs at every even byte of a block: a block of empty lines.
inline constexpr std::uint64_t kEvenBytes = 0x5555555555555555ULL;

// The CRs and the LFs of the 64 bytes at bytes, one bit a byte, the first
// the lowest.
struct TBreakMasks {
  std::uint64_t crs = 0;
  std::uint64_t lfs = 0;
};

#if defined(__SSE2__)
inline TBreakMasks BreakMasks(const char* bytes) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const auto* at = reinterpret_cast<const __m128i*>(bytes);
  const __m128i parts[] = {_mm_loadu_si128(at), _mm_loadu_si128(at + 1), _mm_loadu_si128(at + 2),
                           _mm_loadu_si128(at + 3)};
  const auto bits = [&parts](__m128i wanted) {
    std::uint64_t mask = 0;
    for (int lane = 0; lane < 4; ++lane) {
      const auto found =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(parts[lane], wanted)));
      mask |= std::uint64_t{found} << (16 * lane);
    }
    return mask;
  };
  return {bits(cr), bits(lf)};
}
#else
// Each byte's high bit gathered into the word's top byte, the first lowest.
inline TBreakMasks BreakMasks(const char* bytes) {
  constexpr std::uint64_t kGather = 0x0102040810204080ULL;
  TBreakMasks masks;
  for (int lane = 0; lane < 8; ++lane) {
    const std::uint64_t word = WordAt(bytes, 8 * lane);
    masks.crs |= (((BytesEqual(word, '\r') >> 7) * kGather) >> 56) << (8 * lane);
    masks.lfs |= (((BytesEqual(word, '\n') >> 7) * kGather) >> 56) << (8 * lane);
  }
  return masks;
}
#endif

// Calls found(at) for the CR of each pair in run, in order, or for a run of
// empty lines emptyLines(at, count), count pairs from at two bytes apart;
// following is the byte after the run, which may be a pair's LF ('\0' where
// none follows).
template <class TFound, class TEmptyLines>
void ForEachLineBreak(std::string_view run, char following, TFound found, TEmptyLines emptyLines) {
  const char* data = run.data();
  const std::size_t size = run.size();
  std::size_t at = 0;
  // A block is read with the byte after it, which may hold its last CR's LF.
  while (at + 64 < size) {
    const TBreakMasks masks = BreakMasks(data + at);
    const std::uint64_t lfsAfter = masks.lfs >> 1 | std::uint64_t{data[at + 64] == '\n'} << 63;
    std::uint64_t pairs = masks.crs & lfsAfter;
    if (pairs == kEvenBytes || pairs == kEvenBytes << 1) {
      const std::size_t from = at + static_cast<std::size_t>(std::countr_zero(pairs));
      std::size_t end = from;
      while (end + sizeof(std::uint64_t) <= size && WordAt(data, end) == kFourLineBreaks) {
        end += sizeof(std::uint64_t);
      }
      emptyLines(from, (end - from) / 2);
      at = end;
      continue;
    }
    for (; pairs != 0; pairs &= pairs - 1) {
      found(at + static_cast<std::size_t>(std::countr_zero(pairs)));
    }
    at += 64;
  }
  for (; at < size; ++at) {
    if (data[at] == '\r' && (at + 1 < size ? data[at + 1] : following) == '\n') {
      found(at);
    }
  }
}
