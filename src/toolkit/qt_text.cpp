// Byte strings <-> QString through TCodePage::Current().

#include "toolkit/qt_text.h"

QString ToQString(std::string_view bytes, TLineBreaks breaks) {
  // Every byte gives at most one UTF-16 unit, so the byte count is room enough.
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  auto* units = reinterpret_cast<char16_t*>(text.data());
  const std::size_t used = TCodePage::Current().ToUtf16(bytes, breaks, units);
  text.resize(static_cast<qsizetype>(used));
  if (used < bytes.size() / 2) {
    text.squeeze();
  }
  return text;
}

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  return TCodePage::Current().FromUtf16({units, static_cast<std::size_t>(text.size())});
}
