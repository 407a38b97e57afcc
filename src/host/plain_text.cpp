// The host's shared text steps.

#include "host/plain_text.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

char LowerByte(char byte) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
}

}  // namespace

std::string OnOneLine(std::string_view text, std::string_view alsoBlanked) {
  std::string line(text);
  for (char& byte : line) {
    if (byte == '\r' || byte == '\n' || byte == '\0' ||
        alsoBlanked.find(byte) != std::string_view::npos) {
      byte = ' ';
    }
  }
  return line;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) {
      joined += ", ";
    }
    joined += item;
  }
  return joined;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerByte);
  return lower;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerByte(x) == LowerByte(y); });
}
