#pragma once
// The body's UTF-8 as the text that other programs read, the clipboard's, an
// input method's and a screen reader's, and their text as the body's UTF-8.
// The screen's own text, with its stand-ins, is the body control's
// (body/display_text.h).

#include <QString>

#include <string>
#include <string_view>

// CR LF as "\n", an escaped byte as U+FFFD, everything else as it stands.
QString ReadableText(std::string_view utf8);
// Text from outside as the body's UTF-8: each of CR LF, a lone CR or LF and
// U+2029 a line break (CR LF), as a text field takes them.
std::string BodyBytesOf(const QString& text);
// The byte that an escape at the start of utf8 stands for, if it is one.
bool EscapedByte(std::string_view utf8, unsigned char& byte);
