#pragma once
// One outbox file in the message file format, written in its steps: the
// sender line; then the clock is read and the date line written after it;
// then the one recipient, the empty line, and the body as it stands, nothing
// added. Each header line ends with CR LF.

#include <string_view>

#include "message/message_record.h"
#include "runtime/byte_sink.h"
#include "runtime/date_time.h"

void WriteOutboxMessage(TByteSink& sink, std::string_view sender, std::string_view recipient,
                        std::string_view body, const TClock& clock);

// A whole message file as a host writes it for the window: the sender, the
// date line and each recipient on a line of its own, the empty line, the body.
void WriteMessageFile(TByteSink& sink, const TMessageRecord& record);
