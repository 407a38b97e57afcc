// TBodyText: every edit of the bytes tells each index what it replaced.

#include "text/body_text.h"

#include <algorithm>

void TBodyText::Insert(std::size_t position, std::string_view bytes) {
  if (position > buffer.Size() || bytes.empty()) {
    return;
  }
  buffer.Insert(position, bytes);
  lines.Replaced(position, 0, bytes.size(), buffer);
  utf16.Replaced(position, 0, 0, bytes.size(), buffer);
}

void TBodyText::Erase(std::size_t position, std::size_t count) {
  if (position >= buffer.Size() || count == 0) {
    return;
  }
  const std::size_t erased = std::min(count, buffer.Size() - position);
  const std::size_t erasedUnits = TUtf16Index::UnitsIn(buffer, position, position + erased);
  buffer.Erase(position, erased);
  lines.Replaced(position, erased, 0, buffer);
  utf16.Replaced(position, erased, erasedUnits, 0, buffer);
}
