#pragma once
// The break test of Qt's text engine, for the text layer's choice of where a
// long paragraph is cut: the places where QTextLayout may start a line and
// where a grapheme cluster starts, read by QTextBoundaryFinder from the text
// as the screen shows it.

#include "text/break_test.h"

class TTextBoundaries : public TBreakTest {
 public:
  std::size_t LastLineBreak(const TTextWindow& window, std::size_t lower,
                            std::size_t position) const override;
  std::size_t LastClusterStart(const TTextWindow& window, std::size_t lower,
                               std::size_t position) const override;
};
