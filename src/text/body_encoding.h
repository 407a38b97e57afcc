#pragma once
// The body between the locale's bytes and the body control's UTF-8, each way
// in one pass over the bytes. UTF-8 can hold whatever the user types, also in
// a single-byte locale, until Send refuses what the locale cannot hold. A byte
// of the file that does not decode is held as the three-byte form of the lone
// surrogate U+DC00 + byte, which no typed text produces, and goes back out as
// the same byte: every byte the user did not touch comes back unchanged.

#include <string>
#include <string_view>

#include "runtime/code_page.h"

class TBodyEncoding {
 public:
  explicit TBodyEncoding(const TCodePage& characterSet) : codePage(characterSet) {}

  // Takes the bytes over: in a UTF-8 locale a valid body is the text as it stands.
  std::string Decoded(std::string bytes) const;
  // Raises EUnencodable, naming the first few characters the locale's set
  // cannot hold; the escapes become their bytes again.
  std::string Encoded(std::string_view text) const;
  // The text as the locale's bytes: the text itself where it needs no
  // conversion (a UTF-8 locale, no escaped byte), else encoded into storage.
  std::string_view EncodedView(std::string_view text, std::string& storage) const;

 private:
  const TCodePage& codePage;
};
