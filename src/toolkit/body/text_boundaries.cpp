// TTextBoundaries: the window's bytes from kBefore before lower to kAfter after
// position are turned into the screen's text once, and the finder walks back
// from position. A place counts only where both a line may break and a
// cluster starts, as QTextLayout never breaks inside a cluster.

#include "toolkit/body/text_boundaries.h"

#include <QTextBoundaryFinder>

#include <algorithm>

#include "text/utf8_bytes.h"
#include "toolkit/body/display_text.h"

namespace {

struct TLookedAt {
  std::size_t offset = 0;
  TDisplayText display;
};

std::size_t CharacterStart(std::string_view bytes, std::size_t at) {
  while (at > 0 && at < bytes.size() && IsContinuation(bytes[at])) {
    --at;
  }
  return at;
}

TLookedAt LookAt(const TTextWindow& window, std::size_t lower, std::size_t position) {
  const std::size_t from =
      CharacterStart(window.bytes, lower > TBreakTest::kBefore ? lower - TBreakTest::kBefore : 0);
  const std::size_t to =
      CharacterStart(window.bytes, std::min(window.bytes.size(), position + TBreakTest::kAfter));
  return {from, ScreenText(window.bytes.substr(from, to - from))};
}

// The last place in (lower, position] where every finder has a boundary.
template <std::size_t Count>
std::size_t LastBoundary(const TTextWindow& window, std::size_t lower, std::size_t position,
                         const QTextBoundaryFinder::BoundaryType (&types)[Count]) {
  const TLookedAt looked = LookAt(window, lower, position);
  const QString& text = looked.display.text;
  QTextBoundaryFinder finders[Count];
  for (std::size_t i = 0; i < Count; ++i) {
    finders[i] = QTextBoundaryFinder(types[i], text);
  }
  const int lowest = looked.display.UnitOfByte(lower - looked.offset);
  for (int index = looked.display.UnitOfByte(position - looked.offset); index > lowest; --index) {
    const bool everywhere = std::all_of(std::begin(finders), std::end(finders), [&](auto& finder) {
      finder.setPosition(index);
      return finder.isAtBoundary();
    });
    if (everywhere) {
      return looked.offset + looked.display.ByteOfUnit(index);
    }
  }
  return lower;
}

bool IsAsciiWordByte(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9');
}

// Whether the bytes [from, to] are ASCII letters and digits: between those no
// line may break (they are alphabetic and numeric, AL and NU, to the line
// breaking rules), and each starts a cluster, so that a long run of them, a
// line without a space, needs no finder.
bool AsciiWord(std::string_view bytes, std::size_t from, std::size_t to) {
  if (to >= bytes.size()) {
    return false;
  }
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     bytes.begin() + static_cast<std::ptrdiff_t>(to) + 1, IsAsciiWordByte);
}

}  // namespace

std::size_t TTextBoundaries::LastLineBreak(const TTextWindow& window, std::size_t lower,
                                           std::size_t position) const {
  if (AsciiWord(window.bytes, lower, position)) {
    return lower;
  }
  return LastBoundary(window, lower, position,
                      {QTextBoundaryFinder::Line, QTextBoundaryFinder::Grapheme});
}

std::size_t TTextBoundaries::LastClusterStart(const TTextWindow& window, std::size_t lower,
                                              std::size_t position) const {
  if (position > lower && AsciiWord(window.bytes, position - 1, position)) {
    return position;
  }
  return LastBoundary(window, lower, position, {QTextBoundaryFinder::Grapheme});
}
