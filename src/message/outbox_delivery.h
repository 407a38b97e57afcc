#pragma once
// Sending: one outbox file per recipient in the outbox directory, in the
// message file format, all or none. Raises EInOutError on the first failure;
// then no outbox file of this delivery appears, unless the error says which
// recipients already have the message. An empty list raises ENoRecipients
// before anything is touched.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/date_time.h"

// Reads the clock for each file's name, then again for its date line.
void Deliver(std::string_view ownAddress, const std::string& outboxDirectory,
             const std::vector<std::string>& recipients, std::string_view body,
             const TClock& clock = Now);
