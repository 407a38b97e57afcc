// Arbitrary bytes read as a mail message and made into the window's message
// file, in UTF-8 and in a single-byte set. Only EHostFailure may refuse them
// (no message; an address the set cannot hold). The parsed texts are valid
// UTF-8, and the file reads back as the very record: no header line broken,
// no empty recipient, every body line ended with CR LF, no byte 0 or 26.

#include <string>
#include <string_view>

#include "app/language_table.h"
#include "fuzz_check.h"
#include "fuzz_target.h"
#include "host/gmime_object.h"
#include "host/host_error.h"
#include "host/incoming_message.h"
#include "host/message_file_conversion.h"
#include "host/plain_text.h"
#include "message/message_reader.h"
#include "message/message_writer.h"
#include "runtime/byte_sink.h"
#include "runtime/code_page.h"
#include "scratch_file.h"

namespace {

void CheckParsed(const TIncomingMessage& message) {
  FuzzCheck(IsValidUtf8(message.body), "the body is valid UTF-8");
  FuzzCheck(IsValidUtf8(message.subject), "the subject is valid UTF-8");
  FuzzCheck(message.body.find('\r') == std::string::npos, "the body's lines end with LF");
  for (const TAttachment& attachment : message.attachments) {
    FuzzCheck(IsValidUtf8(attachment.name), "an attachment's name is valid UTF-8");
  }
}

bool HoldsAny(std::string_view text, std::string_view bytes) {
  return text.find_first_of(bytes) != std::string_view::npos;
}

void CheckHeaderLine(std::string_view line) {
  FuzzCheck(!HoldsAny(line, std::string_view("\r\n\0\x1a", 4)), "a header line holds no break");
}

void CheckBody(std::string_view body) {
  FuzzCheck(!HoldsAny(body, std::string_view("\0\x1a", 2)), "the body holds no byte 0 or 26");
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r') {
      FuzzCheck(i + 1 < body.size() && body[i + 1] == '\n', "a CR in the body ends a line");
    } else if (body[i] == '\n') {
      FuzzCheck(i > 0 && body[i - 1] == '\r', "a LF in the body ends a line");
    }
  }
}

void CheckRecord(const TMessageRecord& record, TScratchFile& file) {
  CheckHeaderLine(record.sender);
  CheckHeaderLine(record.dateLine);
  for (const std::string& recipient : record.recipients) {
    CheckHeaderLine(recipient);
    FuzzCheck(!recipient.empty(), "no recipient is empty");
  }
  CheckBody(record.body);
  TMemorySink sink;
  WriteMessageFile(sink, record);
  const TMessageRecord read = ReadMessageFile(file.Write(sink.Bytes()));
  FuzzCheck(read.sender == record.sender && read.dateLine == record.dateLine &&
                read.recipients == record.recipients && read.body == record.body,
            "the message file reads back as it was made");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TGMimeLibrary gmime;
  static const TCodePage utf8("UTF-8");
  static const TCodePage latin9("ISO-8859-15");
  static TScratchFile file;
  TIncomingMessage message;
  try {
    message = ParseIncomingMessage(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EHostFailure&) {
    return 0;
  }
  CheckParsed(message);
  for (const TCodePage* codePage : {&utf8, &latin9}) {
    try {
      CheckRecord(MessageFileOf(message, "me@example.org", FindLanguage("E")->host, *codePage),
                  file);
    } catch (const EHostFailure&) {
      FuzzCheck(!codePage->IsUtf8(), "UTF-8 holds every address");
    }
  }
  return 0;
}
