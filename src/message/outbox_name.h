#pragma once
// The names of outbox files: the send stamp, the recipient's file-name part
// and the entry name, and the check that the file system will take a name
// before anything is written.

#include <string>
#include <string_view>

#include "runtime/date_time.h"

// "yyyymmddhhnnss", 14 digits.
std::string SendStamp(const TDateTime& time);

// The recipient with every "\", "/", ":" and control byte (1-31, 127)
// replaced by "_", so the name stays one plain file inside the outbox
// directory and one line in a listing.
std::string FileNamePart(std::string_view recipient);

// The outbox file's name inside the directory: the file-name part, "_", the
// stamp and ".vtmsg".
std::string OutboxEntryName(std::string_view recipient, std::string_view stamp);

// The same moment one second later, carried into the minute, hour, day,
// month and year.
TDateTime NextSecond(const TDateTime& time);

// Raises EInOutError when the recipient's outbox file could not be created
// in the directory whatever the stamp: a name longer than nameMax bytes, a
// path longer than PATH_MAX, or a byte 0.
void CheckOutboxName(std::string_view directory, std::string_view recipient, long nameMax);
