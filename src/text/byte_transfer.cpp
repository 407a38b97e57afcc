// The move replaces the stretch between the range and its new place by the
// same bytes in their new order.

#include "text/byte_transfer.h"

#include <algorithm>

namespace {

struct TRange {
  std::size_t from;
  std::size_t to;
};

// from is cut to the size first, so that the clamp's bounds are in order; a to before from gives
// an empty range at from.
TRange Clamped(const TGapBuffer& buffer, std::size_t from, std::size_t to) {
  from = std::min(from, buffer.Size());
  return {from, std::clamp(to, from, buffer.Size())};
}

}  // namespace

TTransfer MoveBytes(const TGapBuffer& buffer, std::size_t from, std::size_t to, std::size_t at) {
  const TRange range = Clamped(buffer, from, to);
  at = std::min(at, buffer.Size());
  const std::size_t length = range.to - range.from;
  // Either edge of the range counts as inside it: moved there, the bytes would stay where they
  // are.
  if (length == 0 || (at >= range.from && at <= range.to)) {
    return {};
  }
  const std::string moved = buffer.Slice(range.from, length);
  // In "abcdef", [3, 5) moved to 1 replaces "bcde" with "debc".
  if (at < range.from) {
    return {.from = at,
            .to = range.to,
            .bytes = moved + buffer.Slice(at, range.from - at),
            .start = at,
            .end = at + length};
  }
  // at counts the text before the move, so the moved bytes end there: in "abcdef", [1, 3) moved to
  // 5 replaces [1, 5) with "debc" and stands at [3, 5).
  return {.from = range.from,
          .to = at,
          .bytes = buffer.Slice(range.to, at - range.to) + moved,
          .start = at - length,
          .end = at};
}

TTransfer CopyBytes(const TGapBuffer& buffer, std::size_t from, std::size_t to, std::size_t at) {
  const TRange range = Clamped(buffer, from, to);
  at = std::min(at, buffer.Size());
  const std::size_t length = range.to - range.from;
  if (length == 0) {
    return {};
  }
  // An empty stretch makes this a plain insertion, so at may even lie inside the range copied.
  return {.from = at,
          .to = at,
          .bytes = buffer.Slice(range.from, length),
          .start = at,
          .end = at + length};
}
