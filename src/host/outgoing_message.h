#pragma once
// The mail that one Send becomes, built once through GMime: From, To,
// Subject, Date, Message-ID, the threading headers, and a text/plain body in
// us-ascii where it is 7-bit, else utf-8, with a transfer encoding that keeps
// every line within 998 bytes. The body is the user's text exactly; the host
// never re-wraps or quotes it, and only ends a last line that has no break. No header can be split
// by a CR or LF in a name or the subject.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "host/mailbox.h"
#include "runtime/code_page.h"

struct TOutgoingMessage {
  TMailbox from;
  TMailboxes to;
  TMailboxes cc;
  std::string subject;  // UTF-8
  // Ids without angle brackets; an empty inReplyTo gives no In-Reply-To.
  std::string messageId;
  std::string inReplyTo;
  std::vector<std::string> references;
  std::time_t date = 0;  // shown in the local zone
  // UTF-8 with LF line breaks (BodyForMail makes it so).
  std::string body;
};

// RFC 5322 bytes with LF line ends, as the sendmail interface and Maildir take them.
std::string BuildOutgoingMessage(const TOutgoingMessage& message);

// "Re: " and the subject without its leading reply prefixes (Re, AW, SV,
// Antw, Réf, in any case, each with its colon, repeated).
std::string ReplySubject(std::string_view subject);

// An outbox body in the locale's set as UTF-8, every CR LF, lone CR and lone
// LF one LF.
std::string BodyForMail(std::string_view outboxBody, const TCodePage& codePage);

// A new, unique Message-ID (without brackets) in the domain of the own address.
std::string NewMessageId(std::string_view ownAddress);
