// Decoding of the body's UTF-8, which its loader and its editor keep valid
// but for the escapes (ED B2 80 to ED B3 BF, U+DC80 to U+DCFF).

#include "toolkit/body/display_text.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "text/utf8_bytes.h"

namespace {

constexpr char16_t kLoneCr = u'\u240D';
constexpr char16_t kLoneLf = u'\u240A';
constexpr char16_t kLineSeparator = u'\u2424';
constexpr char16_t kParagraphSeparator = u'\u00B6';
constexpr char16_t kEscape = u'\uFFFD';

char16_t StandInFor(char32_t value) {
  switch (value) {
    case U'\r':
      return kLoneCr;
    case U'\n':
      return kLoneLf;
    case U'\u2028':
      return kLineSeparator;
    case U'\u2029':
      return kParagraphSeparator;
    default:
      return IsEscape(value) ? kEscape : 0;
  }
}

}  // namespace

// An offset inside a character gives the unit after that character: with byteOf {0, 2}, offset 1
// gives unit 1. The first of equal entries is found, so a surrogate pair's offset gives its high
// half.
int TDisplayText::UnitOfByte(std::size_t offset) const {
  const auto found = std::lower_bound(byteOf.begin(), byteOf.end(), offset);
  return static_cast<int>(found - byteOf.begin());
}

std::size_t TDisplayText::ByteOfUnit(int index) const {
  if (byteOf.empty()) {
    return 0;
  }
  // A negative index counts as 0, and one past the end gives the last entry, the stretch's length.
  return byteOf[std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0,
                                        byteOf.size() - 1)];
}

QString StandInCharacters() {
  constexpr char16_t kAll[] = {kLoneCr, kLoneLf, kLineSeparator, kParagraphSeparator, kEscape};
  return QString::fromUtf16(kAll, std::size(kAll));
}

// Units are written in place, into a text as long as the bytes, which no
// text of them passes, and cut to its length at the end.
TDisplayText ScreenText(std::string_view utf8) {
  TDisplayText display;
  display.text.resize(static_cast<qsizetype>(utf8.size()));
  display.byteOf.resize(utf8.size() + 1);
  char16_t* units = reinterpret_cast<char16_t*>(display.text.data());
  std::uint32_t* byteOf = display.byteOf.data();
  int count = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80 && lead != '\r' && lead != '\n') {
      byteOf[count] = static_cast<std::uint32_t>(at);
      units[count++] = lead;
      ++at;
      continue;
    }
    const TUtf8Sequence character = ReadCharacter(utf8, at);
    const char16_t standIn = StandInFor(character.character);
    if (standIn != 0) {
      // An escaped byte is listed twice, here and in escapes.
      display.standIns.push_back(count);
      if (standIn == kEscape) {
        display.escapes.push_back(count);
      }
      byteOf[count] = static_cast<std::uint32_t>(at);
      units[count++] = standIn;
    } else if (character.character > 0xFFFF) {
      // Both halves carry the character's offset. Two units for four bytes still fit the space
      // reserved.
      byteOf[count] = byteOf[count + 1] = static_cast<std::uint32_t>(at);
      units[count++] = QChar::highSurrogate(character.character);
      units[count++] = QChar::lowSurrogate(character.character);
    } else {
      byteOf[count] = static_cast<std::uint32_t>(at);
      units[count++] = static_cast<char16_t>(character.character);
    }
    at += character.length;
  }
  // The closing entry lets the end be looked up like any unit: the five bytes of "a", CR and
  // U+20AC give {0, 1, 2, 5}.
  byteOf[count] = static_cast<std::uint32_t>(utf8.size());
  display.text.truncate(count);
  display.byteOf.resize(static_cast<std::size_t>(count) + 1);
  return display;
}
