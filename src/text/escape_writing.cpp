// WriteEscapes: a table of every byte's escape, or, where the processor
// shuffles bytes, sixteen escapes at a time. An escape's first byte is ED for
// every byte; its second is B0 with the byte's top two bits, its third 80
// with the byte's low six.

#include "text/escape_writing.h"

#include <cstring>

#include "runtime/escaped_byte.h"

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace {

// Every byte's escape, ED B0 80 to ED B3 BF, in four bytes of which the
// last is spare.
struct TEscapeTable {
  char bytes[256][4];
};

constexpr TEscapeTable MakeEscapeTable() {
  TEscapeTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t escape = EscapeOf(static_cast<unsigned char>(byte));
    table.bytes[byte][0] = static_cast<char>(0xE0 | (escape >> 12));
    table.bytes[byte][1] = static_cast<char>(0x80 | ((escape >> 6) & 0x3F));
    table.bytes[byte][2] = static_cast<char>(0x80 | (escape & 0x3F));
  }
  return table;
}

constexpr TEscapeTable kEscapes = MakeEscapeTable();

#if defined(__x86_64__)

// For each of the 16 bytes of the kth of the three vectors that sixteen
// escapes fill: which of the sixteen second bytes, which third byte, or
// neither (80, which the shuffle takes for a zero), and where ED goes.
struct TEscapeLanes {
  char second[3][16];
  char third[3][16];
  char first[3][16];
};

constexpr TEscapeLanes MakeEscapeLanes() {
  TEscapeLanes lanes{};
  for (int at = 0; at < 48; ++at) {
    const int vector = at / 16;
    const int lane = at % 16;
    const int escape = at / 3;
    const int place = at % 3;
    lanes.first[vector][lane] = place == 0 ? static_cast<char>(0xED) : 0;
    lanes.second[vector][lane] = place == 1 ? static_cast<char>(escape) : static_cast<char>(0x80);
    lanes.third[vector][lane] = place == 2 ? static_cast<char>(escape) : static_cast<char>(0x80);
  }
  return lanes;
}

constexpr TEscapeLanes kLanes = MakeEscapeLanes();

__m128i Lanes(const char (&lanes)[16]) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes));
}

// The escapes of the bytes from from on, sixteen at a time while sixteen
// are left; from moves past the bytes written.
__attribute__((target("ssse3"))) char* WriteSixteens(const char*& from, const char* to, char* out) {
  const __m128i lowSix = _mm_set1_epi8(0x3F);
  const __m128i topTwo = _mm_set1_epi8(0x03);
  const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i secondBase = _mm_set1_epi8(static_cast<char>(0xB0));
  for (; to - from >= 16; from += 16, out += 48) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i thirds = _mm_or_si128(_mm_and_si128(bytes, lowSix), continuation);
    // Shifted in lanes of 16 bits; the mask keeps each byte's own top bits.
    const __m128i seconds =
        _mm_or_si128(_mm_and_si128(_mm_srli_epi16(bytes, 6), topTwo), secondBase);
    for (int vector = 0; vector < 3; ++vector) {
      const __m128i filled =
          _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(seconds, Lanes(kLanes.second[vector])),
                                    _mm_shuffle_epi8(thirds, Lanes(kLanes.third[vector]))),
                       Lanes(kLanes.first[vector]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * vector), filled);
    }
  }
  return out;
}

bool CanShuffleBytes() {
  static const bool can = __builtin_cpu_supports("ssse3");
  return can;
}

#endif

}  // namespace

char* WriteEscape(unsigned char byte, char* out) {
  std::memcpy(out, kEscapes.bytes[byte], 3);
  return out + 3;
}

char* WriteEscapes(const char* from, const char* to, char* out) {
#if defined(__x86_64__)
  if (CanShuffleBytes()) {
    out = WriteSixteens(from, to, out);
  }
#endif
  // Each copied in four bytes whose spare one the next escape writes over;
  // the last one, which nothing may follow, in its three.
  for (; to - from > 1; ++from) {
    std::memcpy(out, kEscapes.bytes[static_cast<unsigned char>(*from)], 4);
    out += 3;
  }
  return from < to ? WriteEscape(static_cast<unsigned char>(*from), out) : out;
}
