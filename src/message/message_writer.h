#pragma once
// The bytes of one outbox file: sender, date line, the one recipient, each
// ended by CR LF, the empty line, then the body as it stands, nothing added.

#include <string>
#include <string_view>

std::string FormatOutboxMessage(std::string_view sender, std::string_view dateLine,
                                std::string_view recipient, std::string_view body);
