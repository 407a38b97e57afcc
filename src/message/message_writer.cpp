// The bytes of one outbox file in the message file format. Building them in
// memory lets delivery write each file with one checked write, and lets the
// format be checked without touching the disk.

#include "message/message_writer.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string FormatOutboxMessage(std::string_view sender, std::string_view dateLine,
                                std::string_view recipient, std::string_view body) {
  std::string bytes;
  bytes.reserve(sender.size() + dateLine.size() + recipient.size() + body.size() +
                4 * kLineEnd.size());
  for (std::string_view headerLine : {sender, dateLine, recipient}) {
    bytes += headerLine;
    bytes += kLineEnd;
  }
  bytes += kLineEnd;
  bytes += body;
  return bytes;
}
