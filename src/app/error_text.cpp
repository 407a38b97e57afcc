// Error texts: "Cannot <action> <file>: <reason>." for the file layer, with the
// recipients that already have the message where a delivery ended half done.

#include "app/error_text.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "runtime/code_page.h"
#include "runtime/errors.h"

namespace {

std::u16string FromLocale(std::string_view bytes, TLineBreaks breaks = TLineBreaks::None) {
  return TCodePage::Current().ToUtf16(bytes, breaks);
}

std::u16string Ascii(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

std::u16string_view ActionWord(TFileAction action) {
  switch (action) {
    case TFileAction::Open:
      return u"open";
    case TFileAction::Create:
      return u"create";
    case TFileAction::Write:
      return u"write";
    case TFileAction::Rename:
      return u"rename";
    case TFileAction::Flush:
      return u"flush";
    case TFileAction::Read:
      return u"read";
    case TFileAction::Close:
      return u"close";
  }
  return u"use";
}

std::u16string Joined(const std::vector<std::string>& items) {
  std::u16string text;
  for (const std::string& item : items) {
    if (!text.empty()) {
      text += u", ";
    }
    text += FromLocale(item);
  }
  return text;
}

std::u16string InOutText(const EInOutError& error) {
  std::u16string text = u"Cannot ";
  text += ActionWord(error.Action());
  text += u' ';
  text += FromLocale(error.Path());
  if (!error.Target().empty()) {
    text += u" to ";
    text += FromLocale(error.Target());
  }
  if (!error.AlreadyDelivered().empty()) {
    text += u" (already delivered to " + Joined(error.AlreadyDelivered()) + u")";
  }
  text += u": " + FromLocale(std::strerror(error.ErrorCode())) + u".";
  return text;
}

std::u16string NotEnoughMemoryText(const ENotEnoughMemory& error) {
  return u"Cannot read " + FromLocale(error.Path()) + u" (" + Ascii(std::to_string(error.Size())) +
         u" bytes): not enough memory.";
}

// "€ (U+20AC)": the character itself and its code point.
std::u16string CharacterWithCodePoint(char32_t c) {
  std::u16string text;
  if (c >= 0x10000) {
    text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else if (c < 0xD800 || c > 0xDFFF) {
    text += static_cast<char16_t>(c);
  } else {
    // A broken surrogate cannot be shown; its code point says what it was.
    text += u'\uFFFD';
  }
  char codePoint[16];
  std::snprintf(codePoint, sizeof codePoint, " (U+%04X)", static_cast<unsigned>(c));
  return text + Ascii(codePoint);
}

std::u16string UnencodableText(const EUnencodable& error) {
  std::u16string list;
  for (char32_t c : error.Characters()) {
    if (!list.empty()) {
      list += u", ";
    }
    list += CharacterWithCodePoint(c);
  }
  return u"The text holds characters that the character set " + FromLocale(error.CharacterSet()) +
         u" cannot hold: " + list + u". Nothing was sent.";
}

}  // namespace

std::u16string ErrorText(std::exception_ptr error) {
  if (!error) {
    return {};
  }
  try {
    std::rethrow_exception(error);
  } catch (const EInOutError& failure) {
    return InOutText(failure);
  } catch (const ENotEnoughMemory& failure) {
    return NotEnoughMemoryText(failure);
  } catch (const EUnencodable& failure) {
    return UnencodableText(failure);
  } catch (const std::exception& failure) {
    return FromLocale(failure.what(), TLineBreaks::Document);
  } catch (...) {
    return u"An unknown exception was raised.";
  }
}
