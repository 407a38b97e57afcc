// TParagraphIndex: the CRs of the CR LF pairs in blocks, split at the last edit.

#include "text/paragraph_index.h"

#include <algorithm>
#include <vector>

#include "runtime/parallel_work.h"
#include "text/line_breaks.h"

namespace {

// Below this a part's thread costs more than it saves.
constexpr std::size_t kLeastPart = std::size_t{16} << 20;

}  // namespace

// A large text is indexed in parts at once, each into blocks of its own,
// which then follow those of the parts before it. A pair whose CR ends a part
// is that part's, and its LF starts no pair in the next.
TParagraphIndex::TParagraphIndex(const TGapBuffer& text, std::size_t blockPairs)
    : size(text.Size()), most(std::clamp<std::size_t>(blockPairs, 1, TPositionBlocks::kMost)) {
  const std::size_t parts = PartsFor(size, kLeastPart);
  std::vector<TParagraphIndex> found(parts - 1);
  for (TParagraphIndex& index : found) {
    index.size = size;
    index.most = most;
  }
  const std::size_t whole = size;
  RunAtOnce(parts, [&](std::size_t part) {
    const std::size_t from = part * (whole / parts);
    const std::size_t to = part + 1 == parts ? whole : from + whole / parts;
    (part == 0 ? *this : found[part - 1]).AddPairs(from, to, text);
  });
  for (const TParagraphIndex& index : found) {
    for (std::size_t block = 0; block < index.before.Heads().size(); ++block) {
      const TPositionBlock each = index.BeforeBlock(block);
      before.Push(each.first, before.Positions(), each.count, each.gaps);
    }
  }
}

TPositionBlock TParagraphIndex::BeforeBlock(std::size_t block) const {
  const TPositionBlocks::THead& head = before.Heads()[block];
  return {head.first, head.index, head.count, before.GapsOf(block)};
}

TPositionBlock TParagraphIndex::AfterBlock(std::size_t block) const {
  const TPositionBlocks::THead& head = after.Heads()[block];
  return {size - head.first, Pairs() - head.index, head.count, after.GapsOf(block)};
}

TPositionBlock TParagraphIndex::BeforeBack() const {
  return BeforeBlock(before.Heads().size() - 1);
}

TPositionBlock TParagraphIndex::AfterBack() const {
  return AfterBlock(after.Heads().size() - 1);
}

// In before the blocks' first indexes grow towards the back; in after their
// counts from the end do, so the block of a pair is the first whose count
// reaches back to it.
TPositionBlock TParagraphIndex::BlockOfPair(std::size_t pair) const {
  if (pair < before.Positions()) {
    const auto& heads = before.Heads();
    const auto next = std::partition_point(heads.begin(), heads.end(),
                                           [pair](const auto& head) { return head.index <= pair; });
    return BeforeBlock(static_cast<std::size_t>(next - heads.begin()) - 1);
  }
  const std::size_t fromEnd = Pairs() - pair;
  const auto& heads = after.Heads();
  const auto block = std::partition_point(
      heads.begin(), heads.end(), [fromEnd](const auto& head) { return head.index < fromEnd; });
  return AfterBlock(static_cast<std::size_t>(block - heads.begin()));
}

// There is one: the caller asks only for a position at or after the first
// pair. In after the blocks' distances from the end grow towards the back.
TPositionBlock TParagraphIndex::BlockAtOrBefore(std::size_t position) const {
  if (!after.Empty() && AfterBack().first <= position) {
    const std::size_t least = position <= size ? size - position : 0;
    const auto& heads = after.Heads();
    const auto block = std::partition_point(
        heads.begin(), heads.end(), [least](const auto& head) { return head.first < least; });
    return AfterBlock(static_cast<std::size_t>(block - heads.begin()));
  }
  const auto& heads = before.Heads();
  const auto next = std::partition_point(
      heads.begin(), heads.end(), [position](const auto& head) { return head.first <= position; });
  return BeforeBlock(static_cast<std::size_t>(next - heads.begin()) - 1);
}

std::size_t TParagraphIndex::ParagraphStart(std::size_t paragraph) const {
  if (paragraph == 0 || paragraph >= ParagraphCount()) {
    return paragraph == 0 ? 0 : size;
  }
  const TPositionBlock block = BlockOfPair(paragraph - 1);
  return block.PositionAt(paragraph - 1 - block.index) + 2;
}

std::size_t TParagraphIndex::ParagraphOf(std::size_t position) const {
  // The paragraphs that start at or before the position, less the first.
  if (position < 2 || Pairs() == 0) {
    return 0;
  }
  const std::size_t lastCr = position - 2;
  const std::size_t firstPair = before.Empty() ? AfterBack().first : before.Heads()[0].first;
  if (firstPair > lastCr) {
    return 0;
  }
  const TPositionBlock block = BlockAtOrBefore(lastCr);
  return block.index + block.CountAtMost(lastCr);
}

void TParagraphIndex::PushBefore(const std::size_t* pairs, std::size_t count) {
  if (count == 0) {
    return;
  }
  before.PushPositions(pairs[0], before.Positions(), pairs, count);
}

void TParagraphIndex::PushAfter(const std::size_t* pairs, std::size_t count) {
  if (count == 0) {
    return;
  }
  after.PushPositions(size - pairs[0], after.Positions() + count, pairs, count);
}

void TParagraphIndex::MoveBackToAfter() {
  const TPositionBlock block = BeforeBack();
  after.Push(size - block.first, after.Positions() + block.count, block.count, block.gaps);
  before.Pop();
}

void TParagraphIndex::MoveBackToBefore() {
  const TPositionBlock block = AfterBack();
  before.Push(block.first, before.Positions(), block.count, block.gaps);
  after.Pop();
}

std::size_t TParagraphIndex::TakeShortBack(TPairs& pairs) {
  if (before.Empty() || before.Back().count >= most) {
    return 0;
  }
  const TPositionBlock block = BeforeBack();
  block.Positions(pairs.data());
  before.Pop();
  return block.count;
}

// Afterwards every pair before position is in before, every other in after;
// the one block that held pairs on both sides is cut in two.
void TParagraphIndex::SplitAt(std::size_t position) {
  while (!before.Empty() && before.Back().first >= position) {
    MoveBackToAfter();
  }
  while (!after.Empty() && AfterBack().first < position) {
    MoveBackToBefore();
  }
  if (before.Empty()) {
    return;
  }
  const TPositionBlock block = BeforeBack();
  const std::size_t kept = block.CountAtMost(position - 1);
  if (kept == block.count) {
    return;
  }
  TPairs pairs;
  block.Positions(pairs.data());
  before.Pop();
  PushBefore(pairs.data(), kept);
  PushAfter(pairs.data() + kept, block.count - kept);
}

// Drops the blocks at the back of before whose pairs all lie in [from, to),
// which the edit erases: moving them to after first would copy what goes.
void TParagraphIndex::DropBackWithin(std::size_t from, std::size_t to) {
  // Where the pairs of before's last block end: the next block starts there.
  std::size_t following = after.Empty() ? size : AfterBack().first;
  while (!before.Empty() && before.Back().first >= from && following <= to) {
    following = before.Back().first;
    before.Pop();
  }
}

// Drops the pairs of after before position; only a block that keeps some is
// read pair by pair, so that erasing most of a long body stays cheap. A block
// whose next one starts at or before position keeps none.
void TParagraphIndex::DropBefore(std::size_t position) {
  while (!after.Empty()) {
    const TPositionBlock block = AfterBack();
    if (block.first >= position) {
      return;
    }
    const std::size_t blocks = after.Heads().size();
    const std::size_t following = blocks > 1 ? AfterBlock(blocks - 2).first : size;
    if (following <= position) {
      after.Pop();
      continue;
    }
    const std::size_t dropped = block.CountAtMost(position - 1);
    if (dropped == block.count) {
      after.Pop();
      continue;
    }
    TPairs pairs;
    block.Positions(pairs.data());
    after.Pop();
    PushAfter(pairs.data() + dropped, block.count - dropped);
    return;
  }
}

void TParagraphIndex::Replaced(std::size_t position, std::size_t erased, std::size_t inserted,
                               const TGapBuffer& text) {
  // A pair whose CR stands just before the edit loses or gains its LF.
  const std::size_t from = position > 0 ? position - 1 : 0;
  DropBackWithin(from, position + erased);
  SplitAt(from);
  DropBefore(position + erased);
  size = text.Size();
  AddPairs(from, std::min(position + inserted, size), text);
}

// Pushes the pairs whose CR stands in [from, to), all after those in before,
// in full blocks; the first found joins the last block when it is short, so
// that lines typed one at a time do not each take a block. A run of empty
// lines fills whole blocks without a look at each pair.
void TParagraphIndex::AddPairs(std::size_t from, std::size_t to, const TGapBuffer& text) {
  TPairs pairs;
  std::size_t held = 0;
  bool joined = false;
  const auto join = [&] {
    if (!joined) {
      joined = true;
      held = TakeShortBack(pairs);
    }
  };
  const auto found = [&](std::size_t q) {
    join();
    pairs[held++] = q;
    if (held == most) {
      PushBefore(pairs.data(), held);
      held = 0;
    }
  };
  const auto emptyLines = [&](std::size_t q, std::size_t count) {
    join();
    for (; count > 0 && held > 0; --count, q += 2) {
      found(q);
    }
    for (; count >= most; count -= most, q += 2 * most) {
      before.PushEvenly(q, before.Positions(), most, 2);
    }
    for (; count > 0; --count, q += 2) {
      found(q);
    }
  };
  const auto [first, second] = text.Runs(from, to);
  std::size_t start = from;
  for (const std::string_view run : {first, second}) {
    const std::size_t end = start + run.size();
    const char following = end < size ? text.At(end) : '\0';
    ForEachLineBreak(
        run, following, [&](std::size_t at) { found(start + at); },
        [&](std::size_t at, std::size_t count) { emptyLines(start + at, count); });
    start = end;
  }
  PushBefore(pairs.data(), held);
}
