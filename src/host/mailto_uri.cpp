// Splitting and percent-decoding a mailto: URI. Addresses in to, cc and bcc
// are comma-separated, in the path and in the hfields alike.

#include "host/mailto_uri.h"

#include <cctype>

#include "host/host_error.h"
#include "host/plain_text.h"

namespace {

constexpr std::string_view kScheme = "mailto:";

// The value of one hex digit in either case, 'F' giving 15, or -1 for any other character. The
// casts are needed because the cctype functions are undefined for negative char values.
int HexValue(char digit) {
  if (std::isdigit(static_cast<unsigned char>(digit))) {
    return digit - '0';
  }
  const int lower = std::tolower(static_cast<unsigned char>(digit));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// "%41" becomes 'A' (4 * 16 + 1). A '+' stays a plus, as only '%' is special here.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] != '%') {
      decoded += text[index];
      continue;
    }
    // Both digits must lie inside the text; "%4" at its end leaves high at -1, which then keeps
    // low at -1 and raises below.
    const int high = index + 2 < text.size() ? HexValue(text[index + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[index + 2]) : -1;
    if (low < 0) {
      throw EHostUsage("broken percent escape in the mailto URI: " + std::string(text));
    }
    decoded += static_cast<char>(high * 16 + low);
    index += 2;
  }
  return decoded;
}

// Appends to the list, so addresses of the path and of repeated fields add up. Blank entries are
// dropped: "a@x, ,b@y" adds two.
void AddAddresses(std::vector<std::string>& list, std::string_view encoded) {
  const std::string decoded = PercentDecoded(encoded);
  std::size_t start = 0;
  while (start <= decoded.size()) {
    const auto comma = decoded.find(',', start);
    // Without a further comma the count is huge, and substr cuts it at the end of the text.
    const std::string address = Trimmed(std::string_view(decoded).substr(start, comma - start));
    if (!address.empty()) {
      list.push_back(address);
    }
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
}

std::string WithoutBrackets(std::string text) {
  text = Trimmed(text);
  // The size check keeps front and back off an empty string; "<>" gives an empty id.
  if (text.size() >= 2 && text.front() == '<' && text.back() == '>') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// The name is decoded and lowercased before it is compared, so "Subject" matches. A repeated
// subject, body or in-reply-to replaces the earlier one, while address fields add to their lists.
void ApplyField(TMailtoFields& fields, std::string_view field) {
  const auto equals = field.find('=');
  const std::string name = LowerCase(PercentDecoded(field.substr(0, equals)));
  // A field without '=' counts as a name with an empty value.
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
  if (name == "to") {
    AddAddresses(fields.to, value);
  } else if (name == "cc") {
    AddAddresses(fields.cc, value);
  } else if (name == "bcc") {
    AddAddresses(fields.bcc, value);
  } else if (name == "subject") {
    fields.subject = PercentDecoded(value);
  } else if (name == "body") {
    fields.body = PercentDecoded(value);
  } else if (name == "in-reply-to") {
    fields.inReplyTo = WithoutBrackets(PercentDecoded(value));
  }
}

}  // namespace

bool IsMailtoUri(std::string_view argument) {
  return argument.size() >= kScheme.size() &&
         LowerCase(argument.substr(0, kScheme.size())) == kScheme;
}

// Call only after IsMailtoUri held: the scheme's length is cut off unchecked, and a shorter text
// would make substr throw.
TMailtoFields ParseMailtoUri(std::string_view uri) {
  TMailtoFields fields;
  const std::string_view rest = uri.substr(kScheme.size());
  const auto question = rest.find('?');
  AddAddresses(fields.to, rest.substr(0, question));
  if (question == std::string_view::npos) {
    return fields;
  }
  std::string_view query = rest.substr(question + 1);
  // Fields are split while still encoded, so that "%26" in a body stays an ampersand of the text.
  // An empty field, as in "a=1&&b=2", matches no name and changes nothing.
  while (!query.empty()) {
    const auto ampersand = query.find('&');
    ApplyField(fields, query.substr(0, ampersand));
    query = ampersand == std::string_view::npos ? std::string_view() : query.substr(ampersand + 1);
  }
  return fields;
}
