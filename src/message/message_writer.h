#pragma once
// The bytes of one outbox file: sender, date line, the one recipient, each
// ended by CR LF, the empty line, then the body as it stands, nothing added.

#include <string>
#include <string_view>

std::string FormatOutboxMessage(std::string_view sender, std::string_view dateLine,
                                std::string_view recipient, std::string_view body);

// The same bytes in the pieces that delivery writes in turn, so that the clock
// is read for the date line after the sender line has gone out, and the body
// is written from where it stands: the sender line, then the rest of the
// header, then the body itself.
std::string FormatSenderLine(std::string_view sender);
std::string FormatHeaderAfterSender(std::string_view dateLine, std::string_view recipient);
