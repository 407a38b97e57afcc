// TSpaceBreakTest: both answers look at the byte before the offset and the
// bytes at it only.

#include "text/break_test.h"

#include "text/utf8_bytes.h"

namespace {

bool StartsCharacter(std::string_view bytes, std::size_t at) {
  return at >= bytes.size() || !IsContinuation(bytes[at]);
}

// A combining mark of U+0300 to U+036F: CC 80 to CD AF.
bool StartsCombiningMark(std::string_view bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) {
    return false;
  }
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const auto next = static_cast<unsigned char>(bytes[at + 1]);
  return lead == 0xCC || (lead == 0xCD && next <= 0xAF);
}

}  // namespace

std::size_t TSpaceBreakTest::LastLineBreak(const TTextWindow& window, std::size_t lower,
                                           std::size_t position) const {
  for (std::size_t at = position; at > lower; --at) {
    if (window.bytes[at - 1] == ' ' && StartsCharacter(window.bytes, at) &&
        !StartsCombiningMark(window.bytes, at)) {
      return at;
    }
  }
  return lower;
}

std::size_t TSpaceBreakTest::LastClusterStart(const TTextWindow& window, std::size_t lower,
                                              std::size_t position) const {
  for (std::size_t at = position; at > lower; --at) {
    if (StartsCharacter(window.bytes, at) && !StartsCombiningMark(window.bytes, at)) {
      return at;
    }
  }
  return lower;
}
