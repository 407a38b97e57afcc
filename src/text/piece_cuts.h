#pragma once
// Where a long paragraph is cut into the pieces that are laid out one at a
// time. A cut falls after a space chosen by the bytes just before it, so that
// an edit moves no cut but the few next to it and the pieces around it keep
// their text, and their layouts, through the edits elsewhere. Where such
// spaces are missing for a whole stretch of the grid, the grid's point is a
// cut instead, so no piece grows past twice the grid. Every question costs a
// scan of a few grid lengths at most, at any paragraph length.

#include <cstddef>

#include "text/gap_buffer.h"

class TPieceCuts {
 public:
  static constexpr std::size_t kGrid = 8192;
  // One space in about 256 is a cut: pieces of a kilobyte or two in prose.
  static constexpr unsigned kSpacing = 255;

  // grid and spacing are for tests to make small.
  explicit TPieceCuts(std::size_t gridLength = kGrid, unsigned spaceSpacing = kSpacing)
      : grid(gridLength), spacing(spaceSpacing) {}

  // In the paragraph [start, end) of text: the last cut at or before position
  // (start itself the first), and the first cut after it (end the last).
  std::size_t CutAtOrBefore(const TGapBuffer& text, std::size_t start, std::size_t end,
                            std::size_t position) const;
  std::size_t CutAfter(const TGapBuffer& text, std::size_t start, std::size_t end,
                       std::size_t position) const;

  // Whether a cut falls at position, for a check against the questions
  // above; and whether it is one for the space before it.
  bool IsCut(const TGapBuffer& text, std::size_t start, std::size_t end,
             std::size_t position) const;
  bool IsSpaceCut(const TGapBuffer& text, std::size_t start, std::size_t position) const;

 private:
  bool IsGridCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                 std::size_t position) const;
  bool SpaceCutIn(const TGapBuffer& text, std::size_t start, std::size_t from,
                  std::size_t to) const;
  std::size_t GridPoint(const TGapBuffer& text, std::size_t start, std::size_t end,
                        std::size_t index) const;

  std::size_t grid;
  unsigned spacing;
};
