// ReadUtf8: the program's one decoder, the code page's, read at an offset.

#include "text/utf8_bytes.h"

#include "runtime/code_page.h"

TUtf8Sequence ReadUtf8(std::string_view bytes, std::size_t at, bool escapesAllowed) {
  char32_t character = 0;
  const std::size_t length = DecodeUtf8Character(bytes.substr(at), character, escapesAllowed);
  if (length == 0) {
    return {};
  }
  return {character, length};
}
