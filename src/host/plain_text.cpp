// The host's shared text and list steps.

#include "host/plain_text.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <glib.h>

#include "runtime/code_page.h"

namespace {

// Cleans and compares text for the rest of the host, without keeping any state between calls. The
// case functions fold one byte at a time through a shared helper, and trimming uses the one set of
// blanks below. The UTF-8 functions first ask GLib about the whole text and walk it character by
// character only when GLib refuses it. The line-end functions copy the runs between CRs, and skip
// the copy for a temporary string without any.
constexpr std::string_view kBlanks = " \t\r\n";

// The cast is needed because std::tolower is undefined for negative values other than EOF, which
// bytes from 0x80 up become where char is signed.
char LowerByte(char byte) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
}

}  // namespace

std::string OnOneLine(std::string_view text, std::string_view alsoBlanked) {
  std::string line(text);
  for (char& byte : line) {
    // Bytes are replaced one for one, so the length stays the same and a CR LF becomes two spaces.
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
    // The test looks at the text so far, not at the position, so empty items at the front get no
    // comma: "", "a" gives "a", but "a", "", "b" gives "a, , b".
    if (!joined.empty()) {
      joined += ", ";
    }
    joined += item;
  }
  return joined;
}

void AddOnce(std::vector<std::string>& items, const std::string& item) {
  if (std::find(items.begin(), items.end(), item) == items.end()) {
    items.push_back(item);
  }
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  // A first non-blank exists here, so the search from the end finds one too. In "  ab " they are
  // at 2 and 3, which makes a length of 2.
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerByte);
  return lower;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Giving both ends makes std::equal compare the lengths too, so a prefix is not equal to the
  // longer text.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerByte(x) == LowerByte(y); });
}

bool IsValidUtf8(std::string_view text) {
  if (g_utf8_validate_len(text.data(), text.size(), nullptr)) {
    return true;
  }
  // A refusal by GLib is not final, since it also refuses byte 0; the walk decides.
  while (!text.empty()) {
    char32_t character = 0;
    const std::size_t length = DecodeUtf8Character(text, character);
    if (length == 0) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}

std::string ValidUtf8(std::string_view text) {
  // GLib's check reads long runs at a time; it refuses a byte 0, which the walk below keeps.
  if (g_utf8_validate_len(text.data(), text.size(), nullptr)) {
    // With room for a line end that a caller may add, which would otherwise copy it all again.
    std::string valid;
    valid.reserve(text.size() + 1);
    valid.assign(text);
    return valid;
  }
  std::string valid;
  valid.reserve(text.size());
  while (!text.empty()) {
    char32_t character = 0;
    const std::size_t length = DecodeUtf8Character(text, character);
    if (length == 0) {
      // Only one byte is skipped, so decoding resumes at the very next one and a good character
      // after a bad byte is kept. Each replacement takes three bytes, so the result may outgrow
      // the reserved size.
      AppendUtf8Character(kReplacementCharacter, valid);
      text.remove_prefix(1);
      continue;
    }
    valid.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return valid;
}

std::string LfLineEnds(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos;
       cr = text.find('\r', start)) {
    lines.append(text.substr(start, cr - start));
    lines += '\n';
    // The bounds test comes first, so a CR at the very end reads nothing past it. In "a\r\n\rb"
    // the CR at 1 moves start to 3 and the one at 3 moves it to 4, giving "a\n\nb".
    start = cr + 1 < text.size() && text[cr + 1] == '\n' ? cr + 2 : cr + 1;
  }
  lines.append(text.substr(start));
  return lines;
}

std::string LfLineEnds(std::string&& text) {
  if (text.find('\r') == std::string::npos) {
    return std::move(text);
  }
  return LfLineEnds(std::string_view(text));
}
