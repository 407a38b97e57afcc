#pragma once
// Where the body's paragraphs start: after each CR LF pair, the body's line
// break. A lone CR or LF is a character of its paragraph. The pairs' CRs are
// held in blocks of gaps (TPositionBlocks), about a byte a pair and next to
// nothing for a run of empty lines, in two stacks split at the place of the
// last edit: the blocks before it by their position and index, those after
// it by their distance and count from the end of the text, which an edit
// before them does not change. An edit therefore costs what it touches, a
// block or two, and the blocks between it and the edit before, never the
// whole body.

#include <array>
#include <cstddef>

#include "text/gap_buffer.h"
#include "text/position_blocks.h"

class TParagraphIndex {
 public:
  // Indexes the whole text, one pass, a large one in parts at once; blockPairs,
  // at most TPositionBlocks::kMost, is for tests to make small.
  explicit TParagraphIndex(const TGapBuffer& text, std::size_t blockPairs = TPositionBlocks::kMost);
  // The index of an empty text, as each part of a large one starts.
  TParagraphIndex() = default;

  std::size_t ParagraphCount() const { return Pairs() + 1; }
  // The position where the paragraph starts; paragraph 0 starts at 0.
  std::size_t ParagraphStart(std::size_t paragraph) const;
  // The paragraph that holds the position; the end of the text is in the last.
  std::size_t ParagraphOf(std::size_t position) const;

  // The text's bytes [position, position + erased) were replaced by inserted
  // bytes; text is the text after the edit.
  void Replaced(std::size_t position, std::size_t erased, std::size_t inserted,
                const TGapBuffer& text);

 private:
  using TPairs = std::array<std::size_t, TPositionBlocks::kMost>;

  std::size_t Pairs() const { return before.Positions() + after.Positions(); }
  TPositionBlock BeforeBlock(std::size_t block) const;
  TPositionBlock AfterBlock(std::size_t block) const;
  // The blocks next to the split.
  TPositionBlock BeforeBack() const;
  TPositionBlock AfterBack() const;
  // The block of before, or of after, that holds the pair of the index or the
  // last pair at or before the position.
  TPositionBlock BlockOfPair(std::size_t pair) const;
  TPositionBlock BlockAtOrBefore(std::size_t position) const;

  void PushBefore(const std::size_t* pairs, std::size_t count);
  void PushAfter(const std::size_t* pairs, std::size_t count);
  void MoveBackToAfter();
  void MoveBackToBefore();
  // Takes the last block of before out when it has room for more pairs, and
  // gives its pairs; the pairs that follow it are to be pushed with them.
  std::size_t TakeShortBack(TPairs& pairs);

  void DropBackWithin(std::size_t from, std::size_t to);
  void SplitAt(std::size_t position);
  void DropBefore(std::size_t position);
  void AddPairs(std::size_t from, std::size_t to, const TGapBuffer& text);

  TPositionBlocks before;
  // Heads as (size - first, pairs from the end through the block), the
  // nearest to the split at the back.
  TPositionBlocks after;
  std::size_t size = 0;
  std::size_t most = TPositionBlocks::kMost;
};
