#pragma once
// Our byte strings as Qt text and back, through the locale's code page, for
// the single-line controls, the list and the caption; the memo's body never
// becomes Qt text whole. The conversion fills Qt's own buffer and reads it in
// place. The program's own texts are UTF-16 already and go to Qt as they are,
// whatever the locale.

#include <QString>

#include <string>
#include <string_view>

#include "runtime/code_page.h"

QString ToQString(std::string_view bytes, TLineBreaks breaks = TLineBreaks::None);
QString ToQString(std::u16string_view text);
std::string FromQString(const QString& text);
