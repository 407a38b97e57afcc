#pragma once
// Sending: one outbox file per recipient in the outbox directory, in the
// message file format, all or none. Raises EInOutError on the first failure;
// then no outbox file of this delivery appears, unless the error says which
// recipients already have the message.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date_time.h"
#include "runtime/file_handle.h"

// The local clock; tests pass one of their own.
using TClock = std::function<TDateTime()>;

// Writes one outbox file's content into a new, empty file. The clock is read
// for the date line after the own address is written.
void WriteOutboxFile(TFileHandle& file, std::string_view ownAddress, std::string_view recipient,
                     std::string_view body, const TClock& clock);

// Reads the clock for each file's name, then again for its date line.
void Deliver(std::string_view ownAddress, const std::string& outboxDirectory,
             const std::vector<std::string>& recipients, std::string_view body,
             const TClock& clock = Now);
