#pragma once
// Where UTF-16 offsets fall in the body's UTF-8, since Qt's accessibility and
// input-method interfaces count in UTF-16 units. A character takes one unit,
// one beyond U+FFFF two; an escaped byte is one lone surrogate, one unit.
// Checkpoints every few kilobytes hold a position's offset, so that a lookup
// counts no more than the bytes since the nearest one. Like the line index,
// they are split at the last edit: those after it are kept as distances from
// the end, which an edit before them does not change.

#include <cstddef>
#include <utility>
#include <vector>

#include "text/gap_buffer.h"

class TUtf16Index {
 public:
  static constexpr std::size_t kStride = 16384;

  // Indexes the whole text in one pass, a large one in parts at once; stride
  // is for tests to make it small.
  explicit TUtf16Index(const TGapBuffer& text, std::size_t stride = kStride);

  // The units of the whole text, and of the bytes [from, to).
  std::size_t Units() const { return units; }
  static std::size_t UnitsIn(const TGapBuffer& text, std::size_t from, std::size_t to);

  // The units before the character at the byte position.
  std::size_t UnitsBefore(std::size_t position, const TGapBuffer& text) const;
  // The position of the character that holds the unit at the offset; the end
  // of the text for an offset at or past its end.
  std::size_t PositionOfUnits(std::size_t offset, const TGapBuffer& text) const;

  // The bytes [position, position + erased), which held erasedUnits, were
  // replaced by inserted bytes; text is the text after the edit.
  void Replaced(std::size_t position, std::size_t erased, std::size_t erasedUnits,
                std::size_t inserted, const TGapBuffer& text);

 private:
  using TCheckpoint = std::pair<std::size_t, std::size_t>;  // position, offset

  TCheckpoint LastAtMost(std::size_t value, bool byOffset) const;
  TCheckpoint AfterAt(std::size_t index) const;
  void SplitAt(std::size_t position);
  TCheckpoint AddCheckpoints(TCheckpoint from, std::size_t to, const TGapBuffer& text,
                             std::vector<TCheckpoint>& into) const;

  std::size_t stride;
  std::size_t size = 0;
  std::size_t units = 0;
  // Ascending positions up to the split.
  std::vector<TCheckpoint> before;
  // (size - position, units - offset) of those after it, the nearest at the back.
  std::vector<TCheckpoint> after;
};
