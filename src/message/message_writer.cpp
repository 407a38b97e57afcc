// The outbox file's writer. The body goes out from where it stands, uncopied.

#include "message/message_writer.h"

#include <string>

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void WriteOutboxMessage(TByteSink& sink, std::string_view sender, std::string_view recipient,
                        std::string_view body, const TClock& clock) {
  std::string line(sender);
  line += kLineEnd;
  sink.WriteAll(line);

  // Read only now, so that the date line can show a later second than the
  // name that delivery gave the file before it was written.
  std::string header = DateTimeToStr(clock());
  header += kLineEnd;
  header += recipient;
  header += kLineEnd;
  header += kLineEnd;
  sink.WriteAll(header);

  sink.WriteAll(body);
}

void WriteMessageFile(TByteSink& sink, const TMessageRecord& record) {
  std::string header = record.sender;
  header += kLineEnd;
  header += record.dateLine;
  header += kLineEnd;
  for (const std::string& recipient : record.recipients) {
    header += recipient;
    header += kLineEnd;
  }
  header += kLineEnd;
  sink.WriteAll(header);
  sink.WriteAll(record.body);
}
