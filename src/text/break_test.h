#pragma once
// Where a line may break and where a grapheme cluster starts: Unicode
// properties that the text layer does not hold itself. The layer that draws
// the text hands it the test of its own text engine, so that the pieces a
// long paragraph is laid out in start where that engine could start a line.
//
// Each question is about a window of a paragraph's bytes, valid UTF-8 cut at
// character starts. An answer may read the window's bytes up to kBefore
// before lower and kAfter after position, no more, so that it stays the same
// in any window that holds those bytes.

#include <cstddef>
#include <string_view>

struct TTextWindow {
  std::string_view bytes;
  // Whether the window's edges are its paragraph's, or only the edges of what
  // was looked at.
  bool paragraphStart = false;
  bool paragraphEnd = false;
};

class TBreakTest {
 public:
  static constexpr std::size_t kBefore = 32;
  static constexpr std::size_t kAfter = 16;

  virtual ~TBreakTest() = default;
  // The last offset in (lower, position] of the window before which a line
  // may break, lower when there is none.
  virtual std::size_t LastLineBreak(const TTextWindow& window, std::size_t lower,
                                    std::size_t position) const = 0;
  // The last offset in (lower, position] at which a grapheme cluster starts,
  // lower when there is none.
  virtual std::size_t LastClusterStart(const TTextWindow& window, std::size_t lower,
                                       std::size_t position) const = 0;
};

// The text layer's own test, for its checks and for a user without a text
// engine: a line breaks after an ASCII space, a cluster starts at every
// character but the combining marks U+0300 to U+036F.
class TSpaceBreakTest : public TBreakTest {
 public:
  std::size_t LastLineBreak(const TTextWindow& window, std::size_t lower,
                            std::size_t position) const override;
  std::size_t LastClusterStart(const TTextWindow& window, std::size_t lower,
                               std::size_t position) const override;
};
