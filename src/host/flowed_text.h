#pragma once
// format=flowed text (RFC 3676) joined back into the paragraphs it was made
// from: a run of flowed lines of one quote depth becomes one line, its quote
// marks written once in front. Text in and out is UTF-8 with LF line ends.

#include <string>
#include <string_view>

enum class TDeleteSpace { No, Yes };

std::string UnflowText(std::string_view text, TDeleteSpace deleteSpace);
