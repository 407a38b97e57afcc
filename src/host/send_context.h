#pragma once
// What a work folder knows of the message beside its message file, which
// holds only bare addresses and display lines: how its Send is to be
// addressed and threaded. Kept as "key = value" lines, UTF-8, one value a
// line; a key that repeats (name, bcc, reference) is a list.

#include <string>
#include <string_view>
#include <vector>

#include "host/mailbox.h"

enum class TSendKind {
  Reply,  // an answer to someone else's message: Re: and threading headers
  Own,    // the user's own message opened again: its subject and the threading it had
  New,    // compose: the given subject, threading only from a mailto in-reply-to
};

struct TSendContext {
  TSendKind kind = TSendKind::New;
  std::string subject;
  std::string messageId;
  std::vector<std::string> references;
  std::string inReplyTo;
  // The display names of the addresses the message named.
  TMailboxes names;
  // Recipients that a Cc header shows rather than To.
  std::vector<std::string> cc;
  // Envelope recipients that no header shows.
  std::vector<std::string> bcc;
  // The user's own message that lost something on the way to the window (an
  // attachment, its HTML, a signature): sending it leaves the original be.
  bool keepOriginal = false;
  // The path of the message opened, empty for compose or standard input.
  std::string original;
  // The work folder of a pending send that this one replaces once accepted.
  std::string replaces;
  long long created = 0;
};

std::string FormatContext(const TSendContext& context);
// Lines it does not know are skipped, so that an older host reads a newer file.
TSendContext ParseContext(std::string_view text);

// The display name the context knows for an address, compared without case.
std::string NameOf(const TSendContext& context, std::string_view address);
