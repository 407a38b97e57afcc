// Decoding of the body's UTF-8, which its loader and its editor keep valid
// but for the escapes (ED B2 80 to ED B3 BF, U+DC80 to U+DCFF).

#include "toolkit/body/display_text.h"

#include <algorithm>
#include <string>

#include "text/utf8_bytes.h"

namespace {

constexpr char16_t kLoneCr = u'\u240D';
constexpr char16_t kLoneLf = u'\u240A';
constexpr char16_t kLineSeparator = u'\u2424';
constexpr char16_t kParagraphSeparator = u'\u00B6';
constexpr char16_t kEscape = u'\uFFFD';

struct TCharacter {
  char32_t value = 0;
  std::size_t length = 1;
};

// Broken bytes, which the body never holds, read as U+FFFD one at a time.
TCharacter Read(std::string_view utf8, std::size_t at) {
  const TUtf8Sequence sequence = ReadUtf8(utf8, at, true);
  if (sequence.length == 0) {
    return {0xFFFD, 1};
  }
  return {sequence.character, sequence.length};
}

void Append(QString& text, char32_t value) {
  if (value > 0xFFFF) {
    text += QChar(QChar::highSurrogate(value));
    text += QChar(QChar::lowSurrogate(value));
  } else {
    text += QChar(static_cast<char16_t>(value));
  }
}

bool IsPairAt(std::string_view utf8, std::size_t at) {
  return utf8[at] == '\r' && at + 1 < utf8.size() && utf8[at + 1] == '\n';
}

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

int TDisplayText::UnitOfByte(std::size_t offset) const {
  const auto found = std::lower_bound(byteOf.begin(), byteOf.end(), offset);
  return static_cast<int>(found - byteOf.begin());
}

std::size_t TDisplayText::ByteOfUnit(int index) const {
  if (byteOf.empty()) {
    return 0;
  }
  return byteOf[std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0,
                                        byteOf.size() - 1)];
}

TDisplayText ScreenText(std::string_view utf8) {
  TDisplayText display;
  display.text.reserve(static_cast<qsizetype>(utf8.size()));
  display.byteOf.reserve(utf8.size() + 1);
  for (std::size_t at = 0; at < utf8.size();) {
    const TCharacter character = Read(utf8, at);
    const char16_t standIn = StandInFor(character.value);
    const int index = static_cast<int>(display.text.size());
    if (standIn != 0) {
      display.text += QChar(standIn);
      display.standIns.push_back(index);
      if (standIn == kEscape) {
        display.escapes.push_back(index);
      }
    } else {
      Append(display.text, character.value);
    }
    display.byteOf.resize(static_cast<std::size_t>(display.text.size()),
                          static_cast<std::uint32_t>(at));
    at += character.length;
  }
  display.byteOf.push_back(static_cast<std::uint32_t>(utf8.size()));
  return display;
}

QString ReadableText(std::string_view utf8) {
  QString text;
  text.reserve(static_cast<qsizetype>(utf8.size()));
  for (std::size_t at = 0; at < utf8.size();) {
    if (IsPairAt(utf8, at)) {
      text += QChar(u'\n');
      at += 2;
      continue;
    }
    const TCharacter character = Read(utf8, at);
    Append(text, IsEscape(character.value) ? kEscape : character.value);
    at += character.length;
  }
  return text;
}

std::string BodyBytesOf(const QString& text) {
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normal.replace(QChar(u'\r'), QChar(u'\n'));
  normal.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
  const QByteArray utf8 = normal.toUtf8();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(utf8.size()));
  for (const char byte : utf8) {
    if (byte == '\n') {
      bytes += '\r';
    }
    bytes += byte;
  }
  return bytes;
}

bool EscapedByte(std::string_view utf8, unsigned char& byte) {
  if (utf8.empty()) {
    return false;
  }
  const TCharacter character = Read(utf8, 0);
  if (!IsEscape(character.value)) {
    return false;
  }
  byte = ByteOfEscape(character.value);
  return true;
}
