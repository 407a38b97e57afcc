// The model's reading of UTF-8 is byte by byte on purpose: it shares nothing
// with the text layer's indexes, which the fuzz target is there to check.

#include "body_control_model.h"

namespace {

bool IsContinuationByte(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that starts with the byte, 0 for a byte
// that starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

// Callers that pass position - 1 must rule out position 0 first: the index would wrap round, at +
// 1 would be 0 and the bounds test would pass.
bool IsLineBreakAt(std::string_view body, std::size_t at) {
  return at + 1 < body.size() && body[at] == '\r' && body[at + 1] == '\n';
}

// Each branch takes the shortest form that holds the code: U+20AC is below 0x10000 and gives E2 82
// AC. Surrogates are not refused here, so ModelBytesOf deals with them before calling.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::string ModelBytesOf(std::u16string_view text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (unit == u'\r' || unit == u'\n' || unit == u'\u2029') {
      bytes += "\r\n";
      // The LF of a CR LF is skipped so that the pair gives one break; LF followed by CR still
      // gives two.
      at += unit == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 1 : 0;
    } else if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
      AppendUtf8(bytes, 0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00));
      ++at;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      // Text from outside holds no escape: a lone surrogate is no character,
      // and Qt's UTF-8 writes the question mark for it.
      bytes += '?';
    } else {
      AppendUtf8(bytes, unit);
    }
  }
  return bytes;
}

std::size_t ModelPosition(std::string_view body, long long offset) {
  long long counted = 0;
  std::size_t at = 0;
  while (at < body.size() && counted < offset) {
    if (IsLineBreakAt(body, at)) {
      ++counted;
      at += 2;
      continue;
    }
    const auto lead = static_cast<unsigned char>(body[at]);
    const std::size_t length = SequenceLength(lead);
    // Only four-byte sequences lie beyond U+FFFF and take two UTF-16 units.
    const long long units = length == 4 ? 2 : 1;
    // With "a", U+1F600 and "b", offset 2 falls inside the pair: 1 + 2 is more than 2, so the
    // result stays at byte 1. Offset 3 gives byte 5.
    if (counted + units > offset) {
      break;
    }
    counted += units;
    // A byte that starts no sequence counts as one unit and is stepped over alone, so the loop
    // always advances.
    at += length == 0 ? 1 : length;
  }
  // A sequence cut short by the end of the body would carry the position past it.
  return std::min(at, body.size());
}

std::size_t ModelPreviousCodePoint(std::string_view body, std::size_t position) {
  if (position >= 2 && body[position - 2] == '\r' && body[position - 1] == '\n') {
    return position - 2;
  }
  std::size_t at = position;
  // Steps back over continuation bytes to the lead byte; from position 0 it stays at 0, which
  // leaves Backspace an empty range.
  while (at > 0) {
    --at;
    if (!IsContinuationByte(static_cast<unsigned char>(body[at]))) {
      break;
    }
  }
  return at;
}

bool IsCursorStop(std::string_view body, std::size_t position) {
  if (position > body.size()) {
    return false;
  }
  // Both ends are settled first, so that position - 1 and body[position] below are valid indexes.
  if (position == body.size() || position == 0) {
    return true;
  }
  return !IsLineBreakAt(body, position - 1) &&
         !IsContinuationByte(static_cast<unsigned char>(body[position]));
}

std::size_t ModelCursorAfterEdit(std::string_view body, std::size_t position) {
  // Erasing the x between a CR and an LF ends the edit at 1, now inside a CR LF, so the cursor
  // goes to 2.
  return position > 0 && IsLineBreakAt(body, position - 1) ? position + 1 : position;
}

bool IsBodyUtf8(std::string_view body) {
  std::size_t at = 0;
  while (at < body.size()) {
    const auto lead = static_cast<unsigned char>(body[at]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || at + length > body.size()) {
      return false;
    }
    for (std::size_t next = 1; next < length; ++next) {
      if (!IsContinuationByte(static_cast<unsigned char>(body[at + next]))) {
        return false;
      }
    }
    // A one-byte sequence at the very end has no second byte and reads itself instead. That does
    // not matter, as the second byte counts only for leads E0, F0 and F4, whose continuation bytes
    // were checked above.
    const auto second = static_cast<unsigned char>(body[at + 1 < body.size() ? at + 1 : at]);
    // No overlong form, nothing past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F)) {
      return false;
    }
    at += length;
  }
  return true;
}
