#pragma once
// A stretch of the body's UTF-8 as Qt text for the screen, where each character that would
// otherwise be invisible or break the line (a lone CR or LF, U+2028, U+2029, an escaped byte) is a
// visible stand-in of one UTF-16 unit, so that it stays one character for the
// cursor. Positions are byte offsets from the stretch's start.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct TDisplayText {
  QString text;
  // For each UTF-16 unit the offset of its character's first byte, and the
  // stretch's length after the last.
  std::vector<std::uint32_t> byteOf;
  // The units that stand in for a character, and those of escaped bytes.
  std::vector<int> standIns;
  std::vector<int> escapes;

  int UnitOfByte(std::size_t offset) const;
  std::size_t ByteOfUnit(int index) const;
};

TDisplayText ScreenText(std::string_view utf8);

// Every character a stand-in may be.
QString StandInCharacters();
