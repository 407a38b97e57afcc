#pragma once
// The UTF-8 of escapes, U+DC00 + byte, written into a text being decoded: a
// file in another character set is mostly such bytes, each of which becomes
// three.

#include <cstddef>

// An escape's three bytes, written where out points; returns their end.
char* WriteEscape(unsigned char byte, char* out);

// The escapes of the bytes [from, to), in order, written where out points;
// returns their end. Nothing past it is written.
char* WriteEscapes(const char* from, const char* to, char* out);
