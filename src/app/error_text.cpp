// Error texts from the window language's words: for the file layer what could
// not be done to which file, with the recipients that already have the message
// where a delivery ended half done, and the system's reason.

#include "app/error_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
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

struct TField {
  std::u16string_view name;
  std::u16string value;
};

// The words with each {field} replaced by its value, in one pass: a value
// is never read for fields, so a file name in braces is shown as it is. A
// field the words should not hold stays as written, so that no fact of the
// error goes missing without a trace.
std::u16string Filled(std::u16string_view words, std::initializer_list<TField> fields) {
  std::u16string text;
  std::size_t next = 0;
  while (next < words.size()) {
    const std::size_t open = words.find(u'{', next);
    const std::size_t close = open == std::u16string_view::npos ? open : words.find(u'}', open);
    if (close == std::u16string_view::npos) {
      break;
    }
    text += words.substr(next, open - next);
    const std::u16string_view name = words.substr(open + 1, close - open - 1);
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [name](const TField& known) { return known.name == name; });
    if (field != fields.end()) {
      text += field->value;
    } else {
      text += words.substr(open, close - open + 1);
    }
    next = close + 1;
  }
  text += words.substr(std::min(next, words.size()));
  return text;
}

std::u16string_view ActionWords(TFileAction action, const TErrorWords& words) {
  switch (action) {
    case TFileAction::Open:
      return words.open;
    case TFileAction::Create:
      return words.create;
    case TFileAction::Write:
      return words.write;
    case TFileAction::Rename:
      return words.rename;
    case TFileAction::Flush:
      return words.flush;
    case TFileAction::Read:
      return words.read;
    case TFileAction::Close:
      return words.close;
  }
  return words.open;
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

std::u16string InOutText(const EInOutError& error, const TErrorWords& words) {
  std::u16string text =
      Filled(ActionWords(error.Action(), words),
             {{u"file", FromLocale(error.Path())}, {u"target", FromLocale(error.Target())}});
  if (!error.AlreadyDelivered().empty()) {
    text += u" (" +
            Filled(words.alreadyDelivered, {{u"recipients", Joined(error.AlreadyDelivered())}}) +
            u")";
  }
  return Filled(words.withReason,
                {{u"text", text}, {u"reason", FromLocale(std::strerror(error.ErrorCode()))}});
}

std::u16string NotEnoughMemoryText(const ENotEnoughMemory& error, const TErrorWords& words) {
  return Filled(words.tooLarge, {{u"file", FromLocale(error.Path())},
                                 {u"size", Ascii(std::to_string(error.Size()))}});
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

std::u16string UnencodableText(const EUnencodable& error, const TErrorWords& words) {
  std::u16string list;
  for (char32_t c : error.Characters()) {
    if (!list.empty()) {
      list += u", ";
    }
    list += CharacterWithCodePoint(c);
  }
  return Filled(words.unencodable,
                {{u"charset", FromLocale(error.CharacterSet())}, {u"characters", list}});
}

}  // namespace

std::u16string ErrorText(std::exception_ptr error, const TErrorWords& words) {
  if (!error) {
    return {};
  }
  try {
    std::rethrow_exception(error);
  } catch (const EInOutError& failure) {
    return InOutText(failure, words);
  } catch (const ENotEnoughMemory& failure) {
    return NotEnoughMemoryText(failure, words);
  } catch (const EUnencodable& failure) {
    return UnencodableText(failure, words);
  } catch (const ENoRecipients&) {
    return std::u16string(words.noRecipients);
  } catch (const std::exception& failure) {
    return FromLocale(failure.what(), TLineBreaks::Document);
  } catch (...) {
    return std::u16string(words.unknown);
  }
}

std::function<std::u16string(std::exception_ptr)> ErrorWording(const TLanguage& language) {
  return [words = language.errors](std::exception_ptr error) { return ErrorText(error, words); };
}
