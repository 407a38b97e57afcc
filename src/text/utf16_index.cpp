// TUtf16Index: units are counted from the bytes alone, each lead byte one
// unit and a four-byte lead one more, the continuation bytes none.

#include "text/utf16_index.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/parallel_work.h"
#include "text/byte_words.h"
#include "text/utf8_bytes.h"

namespace {

// Below this a part's thread costs more than it saves.
constexpr std::size_t kLeastPart = std::size_t{16} << 20;

std::size_t UnitsOf(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  if ((value & 0xC0) == 0x80) {
    return 0;
  }
  return (value & 0xF8) == 0xF0 ? 2 : 1;
}

#if defined(__SSE2__)
// The sixteen byte lanes added up.
std::size_t LaneSum(__m128i lanes) {
  const __m128i halves = _mm_sad_epu8(lanes, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(halves)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
}

struct TTally {
  std::size_t continuations = 0;
  std::size_t fourByteLeads = 0;
};

// The continuation bytes and four-byte leads of steps times sixteen bytes,
// steps at most 255: each is tallied in its byte's lane, which holds no more.
TTally TallyOf(const char* data, std::size_t steps) {
  __m128i continuations = _mm_setzero_si128();
  __m128i fourByteLeads = _mm_setzero_si128();
  for (std::size_t step = 0; step < steps; ++step) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data) + step);
    // 80 to BF are the bytes below C0 when read as signed; a lane's mask is
    // all ones, -1, so taking it away adds 1.
    const __m128i continuation = _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xC0)));
    const __m128i fourByteLead =
        _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xF8))),
                       _mm_set1_epi8(static_cast<char>(0xF0)));
    continuations = _mm_sub_epi8(continuations, continuation);
    fourByteLeads = _mm_sub_epi8(fourByteLeads, fourByteLead);
  }
  return {LaneSum(continuations), LaneSum(fourByteLeads)};
}

// Sixteen bytes to a compare, whatever their script.
std::size_t UnitsOfRun(std::string_view run) {
  constexpr std::size_t kMostSteps = 255;
  const std::size_t steps = run.size() / 16;
  std::size_t units = 16 * steps;
  for (std::size_t step = 0; step < steps; step += kMostSteps) {
    const TTally tally = TallyOf(run.data() + 16 * step, std::min(kMostSteps, steps - step));
    units = units - tally.continuations + tally.fourByteLeads;
  }
  for (std::size_t at = 16 * steps; at < run.size(); ++at) {
    units += UnitsOf(run[at]);
  }
  return units;
}
#else
// UnitsOf for eight bytes at once: a continuation byte is 10xxxxxx, a
// four-byte lead 11110xxx, each read from the byte's high bit after shifts.
std::size_t UnitsOfWord(std::uint64_t word) {
  const std::uint64_t continuations = word & ~(word << 1) & kHighBits;
  const std::uint64_t fourByteLeads =
      word & (word << 1) & (word << 2) & (word << 3) & ~(word << 4) & kHighBits;
  return 8 - MarkedBytes(continuations) + MarkedBytes(fourByteLeads);
}

// 32 bytes at a time, ASCII at a glance and any other bytes a word at a time,
// so that text of other scripts counts nearly as fast.
std::size_t UnitsOfRun(std::string_view run) {
  const char* data = run.data();
  std::size_t counted = 0;
  std::size_t at = 0;
  for (; at + 32 <= run.size(); at += 32) {
    const std::uint64_t words[] = {WordAt(data, at), WordAt(data, at + 8), WordAt(data, at + 16),
                                   WordAt(data, at + 24)};
    if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) == 0) {
      counted += 32;
      continue;
    }
    for (const std::uint64_t word : words) {
      counted += UnitsOfWord(word);
    }
  }
  for (; at + 8 <= run.size(); at += 8) {
    counted += UnitsOfWord(WordAt(data, at));
  }
  for (; at < run.size(); ++at) {
    counted += UnitsOf(run[at]);
  }
  return counted;
}
#endif

}  // namespace

// The total comes with the checkpoints, so that opening a body counts it once.
// A large text is counted in parts at once, each from a character's start
// and its checkpoints from its own start, until the parts before it are
// counted; the start of each part after the first is a checkpoint too.
TUtf16Index::TUtf16Index(const TGapBuffer& text, std::size_t checkpointStride)
    : stride(std::max<std::size_t>(checkpointStride, 1)), size(text.Size()) {
  const std::size_t parts = PartsFor(size, kLeastPart);
  const std::vector<std::size_t> starts =
      CharacterAlignedParts(size, parts, [&text](std::size_t at) { return text.At(at); });
  std::vector<std::vector<TCheckpoint>> found(parts);
  std::vector<std::size_t> partUnits(parts);
  RunAtOnce(parts, [&](std::size_t part) {
    const std::size_t end = starts[part + 1];
    const auto [last, offset] = AddCheckpoints({starts[part], 0}, end, text, found[part]);
    partUnits[part] = offset + UnitsIn(text, last, end);
  });
  before = std::move(found[0]);
  units = partUnits[0];
  for (std::size_t part = 1; part < parts; ++part) {
    if (starts[part] == starts[part + 1]) {
      continue;
    }
    before.push_back({starts[part], units});
    for (const auto& [position, offset] : found[part]) {
      before.push_back({position, units + offset});
    }
    units += partUnits[part];
  }
}

std::size_t TUtf16Index::UnitsIn(const TGapBuffer& text, std::size_t from, std::size_t to) {
  const auto [first, second] = text.Runs(from, to);
  return UnitsOfRun(first) + UnitsOfRun(second);
}

TUtf16Index::TCheckpoint TUtf16Index::AfterAt(std::size_t index) const {
  const TCheckpoint& fromEnd = after[index];
  return {size - fromEnd.first, units - fromEnd.second};
}

// The last checkpoint whose position, or with byOffset its offset, is at most
// value; the start of the text stands for one. The positions and offsets
// ascend through before and descend through after.
TUtf16Index::TCheckpoint TUtf16Index::LastAtMost(std::size_t value, bool byOffset) const {
  const auto key = [byOffset](const TCheckpoint& c) { return byOffset ? c.second : c.first; };
  if (!after.empty() && key(AfterAt(after.size() - 1)) <= value) {
    const auto first = std::partition_point(after.begin(), after.end(), [&](const TCheckpoint& c) {
      return key({size - c.first, units - c.second}) > value;
    });
    return AfterAt(static_cast<std::size_t>(first - after.begin()));
  }
  const auto next = std::partition_point(before.begin(), before.end(),
                                         [&](const TCheckpoint& c) { return key(c) <= value; });
  return next == before.begin() ? TCheckpoint{0, 0} : *(next - 1);
}

std::size_t TUtf16Index::UnitsBefore(std::size_t position, const TGapBuffer& text) const {
  const std::size_t end = std::min(position, size);
  const TCheckpoint from = LastAtMost(end, false);
  return from.second + UnitsIn(text, from.first, end);
}

std::size_t TUtf16Index::PositionOfUnits(std::size_t offset, const TGapBuffer& text) const {
  if (offset >= units) {
    return size;
  }
  auto [position, counted] = LastAtMost(offset, true);
  while (position < size) {
    const std::size_t here = UnitsOf(text.At(position));
    if (here > 0 && counted + here > offset) {
      return position;
    }
    counted += here;
    ++position;
  }
  return size;
}

// Afterwards every checkpoint at or before the position is in before.
void TUtf16Index::SplitAt(std::size_t position) {
  while (!before.empty() && before.back().first > position) {
    after.push_back({size - before.back().first, units - before.back().second});
    before.pop_back();
  }
  while (!after.empty() && AfterAt(after.size() - 1).first <= position) {
    before.push_back(AfterAt(after.size() - 1));
    after.pop_back();
  }
}

void TUtf16Index::Replaced(std::size_t position, std::size_t erased, std::size_t erasedUnits,
                           std::size_t inserted, const TGapBuffer& text) {
  SplitAt(position);
  // Checkpoints inside the erased bytes name positions that are gone.
  while (!after.empty() && AfterAt(after.size() - 1).first < position + erased) {
    after.pop_back();
  }
  size = text.Size();
  units = units - erasedUnits + UnitsIn(text, position, position + inserted);
  // Many small edits in one place must not leave a long run to count.
  const std::size_t left = before.empty() ? 0 : before.back().first;
  const std::size_t right = after.empty() ? size : AfterAt(after.size() - 1).first;
  if (right - left > 2 * stride) {
    AddCheckpoints({left, UnitsBefore(left, text)}, right, text, before);
  }
}

// Appends checkpoints in (from, to) a stride apart to into, each at a
// character's start and counted on from from's offset; returns the last of
// them, or from when none fits.
TUtf16Index::TCheckpoint TUtf16Index::AddCheckpoints(TCheckpoint from, std::size_t to,
                                                     const TGapBuffer& text,
                                                     std::vector<TCheckpoint>& into) const {
  auto [last, offset] = from;
  for (;;) {
    std::size_t at = last + stride;
    while (at < to && IsContinuation(text.At(at))) {
      ++at;
    }
    if (at >= to) {
      return {last, offset};
    }
    offset += UnitsIn(text, last, at);
    into.push_back({at, offset});
    last = at;
  }
}
