// The conversions read the body's UTF-8 a character at a time, as the screen
// text does, and build the other way through Qt's own UTF-8.

#include "toolkit/readable_text.h"

#include "text/utf8_bytes.h"

namespace {

// Converts between the body's UTF-8 and the text exchanged with other programs. ReadableText walks
// the bytes forward, taking a CR LF pair as one step, and BodyBytesOf reduces foreign line breaks
// to LF before writing CR LF.
bool IsPairAt(std::string_view utf8, std::size_t at) {
  return utf8[at] == '\r' && at + 1 < utf8.size() && utf8[at + 1] == '\n';
}

}  // namespace

QString ReadableText(std::string_view utf8) {
  QString text;
  // UTF-16 never needs more units than UTF-8 has bytes: four bytes give two units, three give one.
  text.reserve(static_cast<qsizetype>(utf8.size()));
  for (std::size_t at = 0; at < utf8.size();) {
    if (IsPairAt(utf8, at)) {
      text += QChar(u'\n');
      at += 2;
      continue;
    }
    const TUtf8Sequence character = ReadCharacter(utf8, at);
    text += QChar::fromUcs4(IsEscape(character.character) ? U'\uFFFD' : character.character);
    at += character.length;
  }
  return text;
}

std::string BodyBytesOf(const QString& text) {
  QString normal = text;
  // Pairs go first; if lone CRs were replaced before them, "\r\n" would become two line breaks.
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
  const TUtf8Sequence character = ReadCharacter(utf8, 0);
  if (!IsEscape(character.character)) {
    return false;
  }
  // Written only on success; after false the caller's byte is unchanged.
  byte = ByteOfEscape(character.character);
  return true;
}
