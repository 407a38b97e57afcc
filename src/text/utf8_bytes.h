#pragma once
// The one fact about UTF-8 bytes that the passes over the body need alone.

// A byte that continues a character rather than starting one.
inline bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
