// TParagraphIndex: CR LF pairs in two runs, split at the last edit.

#include "text/paragraph_index.h"

#include <algorithm>

TParagraphIndex::TParagraphIndex(const TGapBuffer& text) : size(text.Size()) {
  AddPairs(0, size, text);
}

std::size_t TParagraphIndex::PairAt(std::size_t index) const {
  if (index < before.size()) {
    return before[index];
  }
  return size - after[after.size() - 1 - (index - before.size())];
}

std::size_t TParagraphIndex::ParagraphStart(std::size_t paragraph) const {
  if (paragraph == 0 || paragraph >= ParagraphCount()) {
    return paragraph == 0 ? 0 : size;
  }
  return PairAt(paragraph - 1) + 2;
}

std::size_t TParagraphIndex::ParagraphOf(std::size_t position) const {
  // The paragraphs that start at or before the position, less the first.
  std::size_t startedBefore = 0;
  if (position >= 2) {
    const std::size_t lastCr = position - 2;
    startedBefore = static_cast<std::size_t>(
        std::upper_bound(before.begin(), before.end(), lastCr) - before.begin());
    if (startedBefore == before.size() && !after.empty()) {
      // A pair at q has distance size - q; q <= lastCr means distance >= size - lastCr.
      const std::size_t least = lastCr <= size ? size - lastCr : 0;
      startedBefore += static_cast<std::size_t>(
          after.end() - std::lower_bound(after.begin(), after.end(), least));
    }
  }
  return startedBefore;
}

// Afterwards every pair before position is in before, every other in after.
void TParagraphIndex::SplitAt(std::size_t position) {
  while (!before.empty() && before.back() >= position) {
    after.push_back(size - before.back());
    before.pop_back();
  }
  while (!after.empty() && size - after.back() < position) {
    before.push_back(size - after.back());
    after.pop_back();
  }
}

void TParagraphIndex::Replaced(std::size_t position, std::size_t erased, std::size_t inserted,
                               const TGapBuffer& text) {
  // A pair whose CR stands just before the edit loses or gains its LF.
  const std::size_t from = position > 0 ? position - 1 : 0;
  SplitAt(from);
  while (!after.empty() && size - after.back() < position + erased) {
    after.pop_back();
  }
  size = text.Size();
  AddPairs(from, std::min(position + inserted, size), text);
}

// Appends the pairs whose CR stands in [from, to), all after those in before.
// Each CR is found with memchr; only the byte after it is read one by one.
void TParagraphIndex::AddPairs(std::size_t from, std::size_t to, const TGapBuffer& text) {
  const auto [first, second] = text.Runs(from, to);
  std::size_t start = from;
  for (const std::string_view run : {first, second}) {
    for (std::size_t at = run.find('\r'); at != std::string_view::npos;
         at = run.find('\r', at + 1)) {
      const std::size_t q = start + at;
      if (q + 1 < size && text.At(q + 1) == '\n') {
        before.push_back(q);
      }
    }
    start += run.size();
  }
}
