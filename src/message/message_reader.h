#pragma once
// Reads a message file into a record, in one pass. Never rejects content:
// any byte sequence yields a record. Header texts keep what stands before
// their first byte 0; the body drops each byte 0. Raises EInOutError when
// the file cannot be opened or read, and ENotEnoughMemory when it is too
// large to hold.

#include <string>

#include "message/message_record.h"
#include "runtime/file_handle.h"

TMessageRecord ReadMessageFile(TFileHandle file);
TMessageRecord ReadMessageFile(const std::string& path);
// The sender, date line and recipients alone, the body left unread: for a
// host that needs only whom a file is for.
TMessageRecord ReadMessageHeader(const std::string& path);
