// The bytes of one outbox file in the message file format: the header lines,
// each ended by CR LF, the empty line, then the body as it stands.

#include "message/message_writer.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string FormatSenderLine(std::string_view sender) {
  std::string line(sender);
  line += kLineEnd;
  return line;
}

std::string FormatHeaderAfterSender(std::string_view dateLine, std::string_view recipient) {
  std::string header;
  header.reserve(dateLine.size() + recipient.size() + 3 * kLineEnd.size());
  for (std::string_view headerLine : {dateLine, recipient}) {
    header += headerLine;
    header += kLineEnd;
  }
  header += kLineEnd;
  return header;
}

std::string FormatOutboxMessage(std::string_view sender, std::string_view dateLine,
                                std::string_view recipient, std::string_view body) {
  std::string bytes = FormatSenderLine(sender);
  bytes += FormatHeaderAfterSender(dateLine, recipient);
  bytes += body;
  return bytes;
}
