#pragma once
// The small text steps that the host's files share: a value kept on one
// line, lists joined for a message, blanks trimmed, ASCII case folded. Bytes
// only; nothing here knows a character set beyond ASCII.

#include <string>
#include <string_view>
#include <vector>

// The text with every CR, LF and NUL, and every byte of alsoBlanked, made a
// space, so that it cannot end or split the line or header that carries it.
std::string OnOneLine(std::string_view text, std::string_view alsoBlanked = {});

// "a, b, c".
std::string Joined(const std::vector<std::string>& items);
// Appends the item where the list does not hold it yet.
void AddOnce(std::vector<std::string>& items, const std::string& item);

// Without the blanks (space, tab, CR, LF) at either end.
std::string Trimmed(std::string_view text);

std::string LowerCase(std::string_view text);
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// What stands in for a character that text cannot be read as.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// True when the text is UTF-8 throughout; byte 0 counts as a character.
bool IsValidUtf8(std::string_view text);
// The text with every byte that starts no UTF-8 character made U+FFFD; byte 0 stays.
std::string ValidUtf8(std::string_view text);

// Every CR LF and every lone CR made one LF, as mail and the parsed body hold
// lines; a text of its own is handed back as it is where it holds no CR.
std::string LfLineEnds(std::string_view text);
std::string LfLineEnds(std::string&& text);
