#pragma once
// Where a long paragraph is cut into the pieces that are laid out one at a
// time. Cut k lies near the grid's point k, start + k * grid, moved back to
// the last place within a quarter grid where a line may break, else to the
// last cluster's start there, else to the start of its character; one that
// would leave the paragraph's last piece shorter than `least` is none. So
// every piece is between `least` and LongestPiece() long, a screen shows at
// most one piece start inside a paragraph, and a piece starts where a line
// could. Only a cluster longer than a step of 16 bytes has cuts of its own:
// at each such step inside it, so that no layout ever shapes more of it than
// two steps, as shaping a cluster costs more than its length.
// A cut reads only the bytes near its point: an edit moves no cut before it,
// and finding one costs the same at any paragraph length.

#include <array>
#include <cstddef>

#include "text/break_test.h"
#include "text/gap_buffer.h"

class TPieceCuts {
 public:
  static constexpr std::size_t kGrid = 5632;
  static constexpr std::size_t kLeast = 4096;
  static constexpr std::size_t kStep = 16;

  // grid, least and step are for tests to make small; least must not pass
  // three quarters of the grid, less four.
  explicit TPieceCuts(const TBreakTest& breakTest, std::size_t gridLength = kGrid,
                      std::size_t leastLength = kLeast, std::size_t clusterStep = kStep);

  // In the paragraph [start, end) of text: the last cut at or before position
  // (start itself the first), and the first cut after it (end the last).
  std::size_t CutAtOrBefore(const TGapBuffer& text, std::size_t start, std::size_t end,
                            std::size_t position) const;
  std::size_t CutAfter(const TGapBuffer& text, std::size_t start, std::size_t end,
                       std::size_t position) const;
  // The cuts found are kept for the next questions, which are about the same
  // few cuts again and again, until the text changes: then this must be
  // called before the next question.
  void Forget() const;
  // Whether a cut falls at position, for a check against the questions above.
  bool IsCut(const TGapBuffer& text, std::size_t start, std::size_t end,
             std::size_t position) const;

  std::size_t LongestPiece() const { return grid + look + 3 + least; }
  // No piece is shorter, but one that starts or ends inside a cluster.
  std::size_t LeastPiece() const { return least; }
  std::size_t ClusterStep() const { return step; }
  // How far before and after its grid point the bytes lie that place a cut.
  std::size_t Reach() const { return look + TBreakTest::kBefore + TBreakTest::kAfter + 6; }

 private:
  // The cut of grid point index, or of step index inside a cluster; end when
  // there is none.
  std::size_t GridCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                      std::size_t index) const;
  std::size_t FoundGridCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                           std::size_t index) const;
  std::size_t ClusterCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                         std::size_t index) const;
  // The last cluster's cut in (floor, position], the first in (position,
  // limit); end when there is none.
  std::size_t LastClusterCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                             std::size_t floor, std::size_t position) const;
  std::size_t FirstClusterCut(const TGapBuffer& text, std::size_t start, std::size_t end,
                              std::size_t position, std::size_t limit) const;
  // The last place in (point - back, point] where a line may break, or where
  // a cluster starts; point + 1 when there is none.
  std::size_t LastPlace(const TGapBuffer& text, std::size_t start, std::size_t end,
                        std::size_t point, std::size_t back, bool lineBreak) const;

  struct TFoundCut {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t index = 0;
    std::size_t cut = 0;
  };

  const TBreakTest& breaks;
  std::size_t grid;
  std::size_t least;
  std::size_t look;
  std::size_t step;
  // The last grid cuts found; an index of 0 marks an empty entry, as that
  // cut is the paragraph's start and needs no finding.
  mutable std::array<TFoundCut, 8> knownCuts{};
  mutable std::size_t knownNext = 0;
};
