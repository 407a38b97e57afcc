#pragma once
// The one way a byte that a text cannot hold as a character is held: as the
// lone surrogate U+DC00 + the byte, a UTF-16 unit in the toolkit's texts and a
// code point in the body's UTF-8. Which bytes are escaped differs by control:
// the single-line fields may hold the escape of any byte, the body only those
// of the bytes its reader could not decode.

constexpr char32_t kEscapeBase = 0xDC00;

constexpr char32_t EscapeOf(unsigned char byte) {
  return kEscapeBase + byte;
}

constexpr unsigned char ByteOfEscape(char32_t escape) {
  return static_cast<unsigned char>(escape - kEscapeBase);
}

// The single-line fields' escapes: of any byte.
constexpr bool IsEscapeOfAnyByte(char32_t c) {
  return c >= kEscapeBase && c <= kEscapeBase + 0xFF;
}

// The body's escapes: of the bytes 0x80 to 0xFF, which no UTF-8 character
// starts with alone.
constexpr bool IsEscapeOfUndecodableByte(char32_t c) {
  return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}
