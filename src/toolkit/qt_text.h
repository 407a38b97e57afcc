#pragma once
// Our byte strings as Qt text and back, through the locale's code page. The
// conversion fills Qt's own buffer and reads it in place, so a long memo body
// is copied no more often than Qt itself needs.

#include <QString>

#include <string>
#include <string_view>

#include "runtime/code_page.h"

QString ToQString(std::string_view bytes, TLineBreaks breaks = TLineBreaks::None);
std::string FromQString(const QString& text);
