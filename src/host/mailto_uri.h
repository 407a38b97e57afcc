#pragma once
// mailto: URIs as RFC 6068 gives them: addresses before '?', then hfields
// (to, cc, bcc, subject, body, in-reply-to; others are ignored), every part
// percent-decoded as UTF-8. Raises EHostUsage for a broken percent escape.

#include <string>
#include <string_view>
#include <vector>

struct TMailtoFields {
  std::vector<std::string> to;
  std::vector<std::string> cc;
  std::vector<std::string> bcc;
  std::string subject;
  std::string body;
  // Without angle brackets.
  std::string inReplyTo;
};

bool IsMailtoUri(std::string_view argument);
TMailtoFields ParseMailtoUri(std::string_view uri);
