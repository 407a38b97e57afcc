// AppendGaps and TGapWalk: base-128 numbers, seven bits a byte, the lowest
// first, the high bit set on every byte but a number's last.

#include "text/position_gaps.h"

#include <algorithm>

namespace {

constexpr std::size_t kShortestRun = 3;
// The most bytes a number takes: 64 bits, seven a byte.
constexpr std::size_t kNumberBytes = 10;

char* WriteNumber(std::size_t value, char* out) {
  while (value >= 0x80) {
    *out++ = static_cast<char>(0x80 | (value & 0x7F));
    value >>= 7;
  }
  *out++ = static_cast<char>(value);
  return out;
}

// Equal gaps as a run where that is shorter, else each alone.
char* WriteEqualGaps(std::size_t count, std::size_t gap, char* out) {
  if (count >= kShortestRun) {
    *out++ = '\0';
    return WriteNumber(gap, WriteNumber(count, out));
  }
  for (std::size_t k = 0; k < count; ++k) {
    out = WriteNumber(gap, out);
  }
  return out;
}

}  // namespace

void AppendEqualGaps(std::size_t count, std::size_t gap, std::string& code) {
  const std::size_t start = code.size();
  code.resize(start + 2 * kNumberBytes + 1);
  code.resize(
      static_cast<std::size_t>(WriteEqualGaps(count, gap, code.data() + start) - code.data()));
}

// Written in place into room for the longest code, then cut to its length:
// a block is coded for every hundred-odd line breaks of a body.
void AppendGaps(const std::size_t* positions, std::size_t count, std::string& code) {
  const std::size_t start = code.size();
  code.resize(start + count * kNumberBytes);
  char* out = code.data() + start;
  for (std::size_t next = 1; next < count;) {
    const std::size_t gap = positions[next] - positions[next - 1];
    std::size_t equal = 1;
    while (next + equal < count && positions[next + equal] - positions[next + equal - 1] == gap) {
      ++equal;
    }
    out = WriteEqualGaps(equal, gap, out);
    next += equal;
  }
  code.resize(static_cast<std::size_t>(out - code.data()));
}

std::size_t TGapWalk::Number() {
  std::size_t value = 0;
  for (unsigned shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(code[at++]);
    value |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) {
      return value;
    }
  }
}

// A run is stepped over in one multiplication, however long it is.
std::size_t TGapWalk::Step(std::size_t steps, std::size_t limit) {
  std::size_t taken = 0;
  while (taken < steps) {
    if (runLeft == 0) {
      if (at == code.size()) {
        break;
      }
      const bool run = code[at] == '\0';
      at += run ? 1 : 0;
      runLeft = run ? Number() : 1;
      runGap = Number();
    }
    const std::size_t reach = runGap > limit - position ? 0 : (limit - position) / runGap;
    const std::size_t stepped = std::min({runLeft, steps - taken, reach});
    position += stepped * runGap;
    runLeft -= stepped;
    taken += stepped;
    if (runLeft > 0) {
      break;
    }
  }
  return taken;
}
