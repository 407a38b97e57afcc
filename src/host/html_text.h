#pragma once
// The readable text of an HTML body, for a message that has no plain
// version: tags dropped, script, style and title contents dropped, <br> and
// block boundaries as line breaks, entities decoded, white space collapsed as
// a browser does (kept inside <pre>). A stand-in for what mail programs
// write, not an HTML parser. UTF-8 in and out, LF line ends.

#include <string>
#include <string_view>

std::string HtmlToText(std::string_view html);
