#pragma once
// A real RFC 5322 message read through GMime into what the host needs of it:
// the mailboxes, date, subject and threading ids, and the readable body, all
// UTF-8. The body is the text/plain parts (of multipart/alternative too), each
// decoded and format=flowed joined, several inline ones joined with an empty
// line between; an HTML-only message gives its text instead. Everything that
// is not shown as text is listed: attachments, signed and encrypted parts.
// Raises EHostFailure when the bytes are not a message at all.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/mailbox.h"

struct TAttachment {
  std::string name;        // UTF-8; empty where the part names none
  std::string type;        // "application/pdf"
  std::uint64_t size = 0;  // decoded bytes
};

enum class TProtection { Signed, Encrypted };

struct TProtectedPart {
  TProtection kind;
  std::string type;  // "multipart/signed; protocol=application/pgp-signature" shortened to the type
};

struct TIncomingMessage {
  TMailboxes from;
  TMailboxes replyTo;
  TMailboxes to;
  TMailboxes cc;
  // Only the user's own drafts carry Bcc; it goes into the envelope again.
  TMailboxes bcc;
  std::optional<std::time_t> date;
  std::string subject;
  // Ids without their angle brackets; empty where the message has none.
  std::string messageId;
  std::vector<std::string> references;
  // The message this one answers, for the user's own reply opened again.
  std::string inReplyTo;
  // LF line ends; no notice lines of the host's own (those belong to the
  // message file, in the user's language).
  std::string body;
  bool htmlOnly = false;
  std::vector<TAttachment> attachments;
  std::vector<TProtectedPart> protectedParts;
};

TIncomingMessage ParseIncomingMessage(std::string_view bytes);
// The same of a file; raises EInOutError when it cannot be read.
TIncomingMessage ReadIncomingMessage(const std::string& path);
