#pragma once
// Where the body's paragraphs start: after each CR LF pair, the body's line
// break. A lone CR or LF is a character of its paragraph. The pairs are kept in two runs
// split at the place of the last edit: those before it by their position,
// those after it by their distance from the end of the text, which an edit
// before them does not change. An edit therefore costs what it touches and
// the pairs between it and the edit before, never the whole body.

#include <cstddef>
#include <vector>

#include "text/gap_buffer.h"

class TParagraphIndex {
 public:
  // Indexes the whole text, one pass.
  explicit TParagraphIndex(const TGapBuffer& text);

  std::size_t ParagraphCount() const { return before.size() + after.size() + 1; }
  // The position where the paragraph starts; paragraph 0 starts at 0.
  std::size_t ParagraphStart(std::size_t paragraph) const;
  // The paragraph that holds the position; the end of the text is in the last.
  std::size_t ParagraphOf(std::size_t position) const;

  // The text's bytes [position, position + erased) were replaced by inserted
  // bytes; text is the text after the edit.
  void Replaced(std::size_t position, std::size_t erased, std::size_t inserted,
                const TGapBuffer& text);

 private:
  std::size_t PairAt(std::size_t index) const;
  void SplitAt(std::size_t position);
  void AddPairs(std::size_t from, std::size_t to, const TGapBuffer& text);

  // Positions of each pair's CR, ascending.
  std::vector<std::size_t> before;
  // size - position of each pair's CR, ascending from the last pair to the
  // first, so that the pair nearest the split is at the back.
  std::vector<std::size_t> after;
  std::size_t size = 0;
};
