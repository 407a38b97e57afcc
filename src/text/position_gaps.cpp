// AppendGaps and TGapWalk: base-128 numbers, seven bits a byte, the lowest
// first, the high bit set on every byte but a number's last.

#include "text/position_gaps.h"

#include <algorithm>

namespace {

constexpr std::size_t kShortestRun = 3;

void AppendNumber(std::size_t value, std::string& code) {
  while (value >= 0x80) {
    code += static_cast<char>(0x80 | (value & 0x7F));
    value >>= 7;
  }
  code += static_cast<char>(value);
}

}  // namespace

void AppendGaps(const std::size_t* positions, std::size_t count, std::string& code) {
  for (std::size_t next = 1; next < count;) {
    const std::size_t gap = positions[next] - positions[next - 1];
    std::size_t equal = 1;
    while (next + equal < count && positions[next + equal] - positions[next + equal - 1] == gap) {
      ++equal;
    }
    if (equal >= kShortestRun) {
      code += '\0';
      AppendNumber(equal, code);
      AppendNumber(gap, code);
    } else {
      for (std::size_t k = 0; k < equal; ++k) {
        AppendNumber(gap, code);
      }
    }
    next += equal;
  }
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
