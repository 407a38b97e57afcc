#pragma once
// A parsed message turned into the window's message file, in the locale's
// character set: the sender the window answers, the date line, the
// recipients, and the body with the host's notice lines in the user's
// language. Characters the set cannot hold become '?' and a line at the top of
// the body says how many; an address the set cannot hold raises EHostFailure,
// since a reply to it would go elsewhere.

#include <string>
#include <string_view>

#include "app/language_table.h"
#include "host/incoming_message.h"
#include "message/message_record.h"
#include "runtime/code_page.h"

// The address a reply goes to: the first of Reply-To, else of From.
const TMailbox* ReplyMailbox(const TIncomingMessage& message);

// True when the address is the own one: the local part exactly, the domain in
// any case.
bool IsOwnAddress(std::string_view address, std::string_view ownAddress);

// A message with neither date nor subject gets a date line of one space: an
// empty one would end the file's header before the recipients.
TMessageRecord MessageFileOf(const TIncomingMessage& message, std::string_view ownAddress,
                             const THostWords& words, const TCodePage& codePage);
