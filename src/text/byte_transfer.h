#pragma once
// Moving or copying a range of the body's bytes to another place, as the
// replacement of the one stretch that holds both places: a single edit, so
// that one undo step takes the whole of it back, and the bytes themselves,
// escapes and lone line ends as they are, never a round trip through text.

#include <cstddef>
#include <string>

#include "text/gap_buffer.h"

struct TTransfer {
  // [from, to) gives way to bytes.
  std::size_t from = 0;
  std::size_t to = 0;
  std::string bytes;
  // Where the moved or copied bytes stand afterwards.
  std::size_t start = 0;
  std::size_t end = 0;

  bool Changes() const { return from != to || !bytes.empty(); }
};

// [from, to) moved to at; nothing where at lies within the range itself,
// which leaves the text as it was.
TTransfer MoveBytes(const TGapBuffer& buffer, std::size_t from, std::size_t to, std::size_t at);
// [from, to) copied to at, the original kept.
TTransfer CopyBytes(const TGapBuffer& buffer, std::size_t from, std::size_t to, std::size_t at);
