// The context file's lines. Every value is one line: a CR, LF or NUL that a
// header held becomes a space before it is written.

#include "host/send_context.h"
#include "host/plain_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace {

// Writes a send context as lines of text and reads it back. FormatContext passes each value
// through AddLine, which leaves out empty ones; ParseContext splits the text into lines and hands
// each key and value to ApplyLine, which fills a context that starts with its defaults. The two
// directions share no table, so a key or kind name changed on one side has to be changed on the
// other.
const char* KindName(TSendKind kind) {
  switch (kind) {
    case TSendKind::Reply:
      return "reply";
    case TSendKind::Own:
      return "own";
    case TSendKind::New:
      break;
  }
  return "new";
}

// An unknown name falls back to New, which is also the default when the line is absent.
TSendKind KindOf(std::string_view name) {
  if (name == "reply") {
    return TSendKind::Reply;
  }
  return name == "own" ? TSendKind::Own : TSendKind::New;
}

void AddLine(std::string& text, std::string_view key, std::string_view value) {
  // Leaving the line out loses nothing, because a key that is absent reads back as the empty
  // default.
  if (value.empty()) {
    return;
  }
  text += key;
  text += " = ";
  text += OnOneLine(value);
  text += '\n';
}

// For a key with a single value the last line wins, while list keys append in file order, which
// keeps the order of the references.
void ApplyLine(TSendContext& context, std::string_view key, std::string_view value) {
  if (key == "kind") {
    context.kind = KindOf(value);
  } else if (key == "subject") {
    context.subject = value;
  } else if (key == "message-id") {
    context.messageId = value;
  } else if (key == "reference") {
    context.references.emplace_back(value);
  } else if (key == "in-reply-to") {
    context.inReplyTo = value;
  } else if (key == "cc") {
    context.cc.emplace_back(value);
  } else if (key == "bcc") {
    context.bcc.emplace_back(value);
  } else if (key == "keep-original") {
    context.keepOriginal = value == "yes";
  } else if (key == "original") {
    context.original = value;
  } else if (key == "replaces") {
    context.replaces = value;
  } else if (key == "created") {
    // Text that does not start with a number, or one out of range, leaves created as it was.
    std::from_chars(value.data(), value.data() + value.size(), context.created);
  } else if (key == "name") {
    // The address has no blank; the name is the rest of the line.
    const auto blank = value.find(' ');
    if (blank != std::string_view::npos) {
      context.names.push_back({.name = std::string(value.substr(blank + 1)),
                               .address = std::string(value.substr(0, blank))});
    }
  }
}

}  // namespace

std::string FormatContext(const TSendContext& context) {
  std::string text;
  AddLine(text, "kind", KindName(context.kind));
  AddLine(text, "created", std::to_string(context.created));
  AddLine(text, "subject", context.subject);
  AddLine(text, "message-id", context.messageId);
  for (const std::string& reference : context.references) {
    AddLine(text, "reference", reference);
  }
  AddLine(text, "in-reply-to", context.inReplyTo);
  for (const TMailbox& mailbox : context.names) {
    // The reader splits at the first space, so an address holding one could not be read back. CR
    // and LF are excluded as well because AddLine would turn them into spaces.
    if (!mailbox.name.empty() && mailbox.address.find_first_of(" \r\n") == std::string::npos) {
      AddLine(text, "name", mailbox.address + " " + mailbox.name);
    }
  }
  for (const std::string& address : context.cc) {
    AddLine(text, "cc", address);
  }
  for (const std::string& address : context.bcc) {
    AddLine(text, "bcc", address);
  }
  // False is written as no line at all, and a missing line reads back as false.
  AddLine(text, "keep-original", context.keepOriginal ? "yes" : "");
  AddLine(text, "original", context.original);
  AddLine(text, "replaces", context.replaces);
  return text;
}

TSendContext ParseContext(std::string_view text) {
  TSendContext context;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a line break is still read: the search finds no end, the line takes all
    // that is left, and the emptied text ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Only the first separator counts, so a value may contain it: "subject = a = b" gives the
    // subject "a = b". A line without one is skipped.
    const auto equals = line.find(" = ");
    if (equals != std::string_view::npos) {
      ApplyLine(context, line.substr(0, equals), line.substr(equals + 3));
    }
  }
  return context;
}

// The first match wins when an address was stored with several names; an unknown address gives an
// empty name.
std::string NameOf(const TSendContext& context, std::string_view address) {
  for (const TMailbox& mailbox : context.names) {
    if (EqualIgnoringCase(mailbox.address, address)) {
      return mailbox.name;
    }
  }
  return {};
}
