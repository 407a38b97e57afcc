#pragma once
// The decode check's fast part: how far a body is strict UTF-8, sixteen bytes
// to a step where the processor can, so that text of any script is checked
// about as fast as it is read. It tells no more than where the bytes surely
// still decode; finding the undecodable byte itself is left to the caller's
// reading of a character at a time.

#include <cstddef>
#include <string_view>

// A position from from on, at a character's start, before which every byte
// is strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF):
// the size when all is, else at most 66 bytes before the first byte that
// does not decode. from must be a character's start or an undecodable byte;
// from itself where no fast check is at hand.
std::size_t ValidUtf8End(std::string_view bytes, std::size_t from);
