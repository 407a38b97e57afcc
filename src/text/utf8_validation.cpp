// ValidUtf8End: the lookup method of Keiser and Lemire ("Validating UTF-8 in
// less than one instruction per byte"), 64 bytes to a block. Each byte is
// looked up with the one before it by their nibbles in three tables of error
// kinds; a pair is wrong where all three name one kind. A continuation byte
// after a continuation byte is right only as a character's third or fourth
// byte, told from the lead two or three bytes back. SSSE3's byte shuffle does
// the lookups; it is asked of the processor when first needed, since the
// program is built for every x86-64.

#include "text/utf8_validation.h"

#include <cstdint>
#include <cstring>

#include "text/utf8_bytes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)

constexpr std::size_t kBlock = 64;

// The error kinds, one bit each: what a byte and the one before it can be
// wrong in. Two kinds that never share a table entry share a bit.
constexpr std::uint8_t kTooShort = 1 << 0;  // a lead without its continuation
constexpr std::uint8_t kTooLong = 1 << 1;   // a continuation after ASCII
constexpr std::uint8_t kOverlong3 = 1 << 2;
constexpr std::uint8_t kTooLarge = 1 << 3;
constexpr std::uint8_t kSurrogate = 1 << 4;
constexpr std::uint8_t kOverlong2 = 1 << 5;
constexpr std::uint8_t kTooLarge1000 = 1 << 6;  // F5 to FF before 80 to 8F
constexpr std::uint8_t kOverlong4 = 1 << 6;
constexpr std::uint8_t kTwoContinuations = 1 << 7;
// What any first byte allows, whatever its low nibble.
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoContinuations;
constexpr std::uint8_t kBeyondF4 = kCarry | kTooLarge | kTooLarge1000;

// The tables, by the high nibble of a pair's first byte, by its low nibble,
// and by the high nibble of its second byte.
// clang-format off
alignas(16) constexpr std::uint8_t kFirstHigh[16] = {
    // 0 to 7, ASCII
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
    // 8 to B, continuation bytes
    kTwoContinuations, kTwoContinuations, kTwoContinuations, kTwoContinuations,
    // C to F, leads
    kTooShort | kOverlong2,
    kTooShort,
    kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4,
};

alignas(16) constexpr std::uint8_t kFirstLow[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,
    kCarry | kOverlong2,
    kCarry, kCarry,
    kCarry | kTooLarge,
    kBeyondF4, kBeyondF4, kBeyondF4, kBeyondF4, kBeyondF4, kBeyondF4, kBeyondF4, kBeyondF4,
    kBeyondF4 | kSurrogate,
    kBeyondF4, kBeyondF4,
};

constexpr std::uint8_t kAnyContinuation = kTooLong | kOverlong2 | kTwoContinuations;
alignas(16) constexpr std::uint8_t kSecondHigh[16] = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    kAnyContinuation | kOverlong3 | kTooLarge1000 | kOverlong4,
    kAnyContinuation | kOverlong3 | kTooLarge,
    kAnyContinuation | kSurrogate | kTooLarge,
    kAnyContinuation | kSurrogate | kTooLarge,
    kTooShort, kTooShort, kTooShort, kTooShort,
};

// The greatest byte that finishes nothing, for each of the last three bytes
// of sixteen: a lead there wants bytes after them.
alignas(16) constexpr std::uint8_t kGreatestFinished[16] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xDF, 0xBF,
};
// clang-format on

__m128i Loaded(const std::uint8_t* table) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(table));
}

struct TChecker {
  __m128i firstHigh = Loaded(kFirstHigh);
  __m128i firstLow = Loaded(kFirstLow);
  __m128i secondHigh = Loaded(kSecondHigh);
  __m128i greatestFinished = Loaded(kGreatestFinished);
  // The sixteen bytes before the block, zero before the first.
  __m128i previous = _mm_setzero_si128();
  // Not zero where those bytes left a character unfinished.
  __m128i unfinished = _mm_setzero_si128();
  // Not zero since the first error.
  __m128i errors = _mm_setzero_si128();
};

__m128i HighNibbles(__m128i bytes) {
  return _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F));
}

// The errors of the sixteen bytes of input, previous being the sixteen before.
// The steps are inlined by force: a function of a target of its own is
// otherwise left a call, with the checker passed through memory.
[[gnu::target("ssse3"), gnu::always_inline]] inline __m128i ErrorsOf(__m128i input,
                                                                     __m128i previous,
                                                                     const TChecker& checker) {
  const __m128i first = _mm_alignr_epi8(input, previous, 15);
  const __m128i firstLow = _mm_and_si128(first, _mm_set1_epi8(0x0F));
  const __m128i pairs =
      _mm_and_si128(_mm_and_si128(_mm_shuffle_epi8(checker.firstHigh, HighNibbles(first)),
                                  _mm_shuffle_epi8(checker.firstLow, firstLow)),
                    _mm_shuffle_epi8(checker.secondHigh, HighNibbles(input)));
  // A lead of three or four bytes, two or three bytes back, leaves its high
  // bit after the subtraction; only there may two continuations meet.
  const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(input, previous, 14), _mm_set1_epi8(0x60));
  const __m128i fourth = _mm_subs_epu8(_mm_alignr_epi8(input, previous, 13), _mm_set1_epi8(0x70));
  const __m128i continued =
      _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
  return _mm_xor_si128(continued, pairs);
}

// Takes the 64 bytes at block into the checker; whether no error is known yet.
[[gnu::target("ssse3"), gnu::always_inline]] inline bool Checked(const char* block,
                                                                 TChecker& checker) {
  const auto* at = reinterpret_cast<const __m128i*>(block);
  const __m128i chunks[] = {_mm_loadu_si128(at), _mm_loadu_si128(at + 1), _mm_loadu_si128(at + 2),
                            _mm_loadu_si128(at + 3)};
  const __m128i any =
      _mm_or_si128(_mm_or_si128(chunks[0], chunks[1]), _mm_or_si128(chunks[2], chunks[3]));
  // ASCII is right after anything but a lead, whose want was kept.
  if (_mm_movemask_epi8(any) == 0) {
    checker.errors = _mm_or_si128(checker.errors, checker.unfinished);
  } else {
    __m128i previous = checker.previous;
    for (const __m128i chunk : chunks) {
      checker.errors = _mm_or_si128(checker.errors, ErrorsOf(chunk, previous, checker));
      previous = chunk;
    }
  }
  checker.previous = chunks[3];
  checker.unfinished = _mm_subs_epu8(chunks[3], checker.greatestFinished);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(checker.errors, _mm_setzero_si128())) == 0xFFFF;
}

// A character's start at most three bytes before at, where the checked
// bytes before at end: their last character may have wanted bytes from at
// on. One that starts further back ended before at, and was checked whole.
std::size_t CharacterStartBefore(std::string_view bytes, std::size_t from, std::size_t at) {
  if (at <= from + 3) {
    return from;
  }
  std::size_t start = at - 3;
  while (start < at && IsContinuation(bytes[start])) {
    ++start;
  }
  return start;
}

// The bytes after the last whole block go in one of their own, with zeros
// after them: ASCII, which shows a character left unfinished at the end.
[[gnu::target("ssse3")]] std::size_t CheckedEnd(std::string_view bytes, std::size_t from) {
  TChecker checker;
  std::size_t at = from;
  for (; at + kBlock <= bytes.size(); at += kBlock) {
    if (!Checked(bytes.data() + at, checker)) {
      return CharacterStartBefore(bytes, from, at);
    }
  }
  char last[kBlock] = {};
  if (at < bytes.size()) {
    std::memcpy(last, bytes.data() + at, bytes.size() - at);
  }
  return Checked(last, checker) ? bytes.size() : CharacterStartBefore(bytes, from, at);
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

#endif

}  // namespace

std::size_t ValidUtf8End(std::string_view bytes, std::size_t from) {
#if defined(__x86_64__)
  if (HasSsse3()) {
    return CheckedEnd(bytes, from);
  }
#endif
  return from;
}
