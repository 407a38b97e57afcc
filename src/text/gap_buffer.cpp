// TGapBuffer: the text is storage[0, gapStart) followed by storage[gapEnd, end).

#include "text/gap_buffer.h"

#include <algorithm>
#include <cstring>

TGapBuffer::TGapBuffer(std::string text) : storage(std::move(text)) {
  // The string's spare capacity becomes the gap, so taking over copies nothing.
  gapStart = storage.size();
  storage.resize(storage.capacity());
  gapEnd = storage.size();
}

char TGapBuffer::At(std::size_t position) const {
  return position < gapStart ? storage[position] : storage[position + GapSize()];
}

std::string TGapBuffer::Slice(std::size_t position, std::size_t count) const {
  const std::size_t size = Size();
  if (position >= size) {
    return {};
  }
  const std::size_t end = position + std::min(count, size - position);
  std::string slice;
  slice.reserve(end - position);
  if (position < gapStart) {
    slice.append(storage, position, std::min(end, gapStart) - position);
  }
  if (end > gapStart) {
    const std::size_t from = std::max(position, gapStart);
    slice.append(storage, from + GapSize(), end - from);
  }
  return slice;
}

void TGapBuffer::Insert(std::size_t position, std::string_view bytes) {
  if (position > Size() || bytes.empty()) {
    return;
  }
  GrowGap(bytes.size());
  MoveGapTo(position);
  std::memcpy(storage.data() + gapStart, bytes.data(), bytes.size());
  gapStart += bytes.size();
}

void TGapBuffer::Erase(std::size_t position, std::size_t count) {
  const std::size_t size = Size();
  if (position >= size) {
    return;
  }
  MoveGapTo(position);
  gapEnd += std::min(count, size - position);
}

std::string TGapBuffer::Cut(std::size_t position, std::size_t count) {
  const std::size_t size = Size();
  if (position >= size) {
    return {};
  }
  count = std::min(count, size - position);
  // Bytes that fill less than half of the storage, the gap counted, are
  // copied: a step must never hold a storage many times the bytes it counts,
  // as a small body's least growth would be.
  if (2 * count < storage.size()) {
    std::string cut = Slice(position, count);
    Erase(position, count);
    return cut;
  }
  return TakeStorage(position, count);
}

// The bytes cut lie in pages the text has touched already: gathered at the
// start of the storage they move within it, where a copy would fault in as
// many fresh pages. What stays is copied out first.
std::string TGapBuffer::TakeStorage(std::size_t position, std::size_t count) {
  std::string kept;
  kept.reserve(Size() - count);
  using TRange = std::pair<std::size_t, std::size_t>;
  for (const auto& [from, to] : {TRange{0, position}, TRange{position + count, Size()}}) {
    const auto [first, second] = Runs(from, to);
    kept.append(first).append(second);
  }
  // Each run moves down to follow the one before it; a run in place already,
  // as a cut from the start with the gap after it is, stays.
  const auto [first, second] = Runs(position, position + count);
  std::size_t gathered = 0;
  for (const std::string_view run : {first, second}) {
    if (!run.empty() && run.data() != storage.data() + gathered) {
      std::memmove(storage.data() + gathered, run.data(), run.size());
    }
    gathered += run.size();
  }
  storage.resize(count);
  std::string cut = std::move(storage);
  *this = TGapBuffer(std::move(kept));
  return cut;
}

void TGapBuffer::MoveGapTo(std::size_t position) const {
  if (position < gapStart) {
    const std::size_t moved = gapStart - position;
    std::memmove(storage.data() + gapEnd - moved, storage.data() + position, moved);
    gapStart = position;
    gapEnd -= moved;
  } else if (position > gapStart) {
    const std::size_t moved = position - gapStart;
    std::memmove(storage.data() + gapStart, storage.data() + gapEnd, moved);
    gapStart += moved;
    gapEnd += moved;
  }
}

std::pair<std::string_view, std::string_view> TGapBuffer::Runs(std::size_t from,
                                                               std::size_t to) const {
  to = std::min(to, Size());
  from = std::min(from, to);
  const std::string_view all(storage);
  if (to <= gapStart) {
    return {all.substr(from, to - from), {}};
  }
  if (from >= gapStart) {
    return {all.substr(from + GapSize(), to - from), {}};
  }
  return {all.substr(from, gapStart - from), all.substr(gapEnd, to - gapStart)};
}

std::string_view TGapBuffer::Contiguous() const {
  MoveGapTo(Size());
  return {storage.data(), gapStart};
}

// Growing by a share of the text keeps a run of typing at a constant cost per
// byte; a small share, because a long body would otherwise double its memory
// at the first key.
void TGapBuffer::GrowGap(std::size_t needed) {
  if (GapSize() >= needed) {
    return;
  }
  const std::size_t tail = storage.size() - gapEnd;
  const std::size_t grown = storage.size() + std::max({needed, Size() / 8, kLeastGrowth});
  // A string grown in place would double its room; a new one is given
  // exactly what it is asked for.
  std::string larger;
  larger.reserve(grown);
  larger.resize(grown);
  std::memcpy(larger.data(), storage.data(), gapStart);
  std::memcpy(larger.data() + grown - tail, storage.data() + gapEnd, tail);
  storage.swap(larger);
  gapEnd = grown - tail;
}
