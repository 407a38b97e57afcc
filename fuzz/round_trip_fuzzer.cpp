// Writes a message made from the input with the outbox writer and reads it
// back with the message reader: any sender, date line, non-empty recipient
// and body that the format can carry must come back byte for byte. Each
// message is read a second time with its sender padded so that one of its
// header line ends meets the edge of the reader's first block.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_target.h"
#include "message/message_reader.h"
#include "message/message_writer.h"
#include "runtime/text_file_reader.h"
#include "scratch_file.h"

namespace {

constexpr char kEndMark = 26;
// Stands in for each byte the format cannot carry, so that few inputs are wasted.
constexpr char kStandIn = '?';
// The four header line ends: sender, date line, recipient and the empty line.
constexpr size_t kHeaderLineEnds = 4;

struct TFields {
  std::string sender;
  std::string dateLine;
  std::string recipient;
  std::string body;
};

// The text up to the next CR, the CR and a LF straight after it consumed, so
// that a real message file gives its own sender, date line and first recipient.
std::string TakeLine(std::string_view& input) {
  const size_t end = std::min(input.find('\r'), input.size());
  std::string line(input.substr(0, end));
  input.remove_prefix(end);
  if (input.starts_with('\r')) {
    input.remove_prefix(input.starts_with("\r\n") ? 2 : 1);
  }
  return line;
}

void ReplaceUncarried(std::string& text) {
  std::replace(text.begin(), text.end(), '\0', kStandIn);
  std::replace(text.begin(), text.end(), kEndMark, kStandIn);
}

// An empty date line would end the header before the recipient, and an empty
// recipient line would end it too: neither is a message the writer produces.
TFields FieldsFromInput(std::string_view input) {
  TFields fields;
  fields.sender = TakeLine(input);
  fields.dateLine = TakeLine(input);
  fields.recipient = TakeLine(input);
  fields.body = input;
  for (std::string* text : {&fields.sender, &fields.dateLine, &fields.recipient, &fields.body}) {
    ReplaceUncarried(*text);
  }
  if (fields.dateLine.empty()) {
    fields.dateLine = " ";
  }
  if (fields.recipient.empty()) {
    fields.recipient = "@";
  }
  return fields;
}

void CheckReadsBack(TScratchFile& file, const TFields& fields) {
  const std::string bytes =
      FormatOutboxMessage(fields.sender, fields.dateLine, fields.recipient, fields.body);
  const TMessageRecord record = ReadMessageFile(file.Write(bytes));
  FuzzCheck(record.sender == fields.sender, "the sender reads back");
  FuzzCheck(record.dateLine == fields.dateLine, "the date line reads back");
  FuzzCheck(record.recipients == std::vector<std::string>{fields.recipient},
            "exactly the one recipient reads back");
  FuzzCheck(record.body == fields.body, "the body reads back");
}

// The position of the n-th CR (from 0) of the written message; the header
// texts hold no CR, so the first four are the header line ends.
size_t NthCarriageReturn(std::string_view bytes, size_t n) {
  size_t position = bytes.find('\r');
  for (size_t i = 0; i < n; ++i) {
    position = bytes.find('\r', position + 1);
  }
  return position;
}

// The CR of the picked line end lands on the last byte of the first block or
// the first byte of the second, where a line, or the LF of its line end, has
// to be carried over from one block to the next.
TFields AtBlockEdge(TFields fields, size_t pick) {
  const std::string bytes =
      FormatOutboxMessage(fields.sender, fields.dateLine, fields.recipient, fields.body);
  const size_t lineEnd = NthCarriageReturn(bytes, pick % kHeaderLineEnds);
  const size_t target = TTextFileReader::BufferSize - 1 + pick / kHeaderLineEnds % 2;
  if (lineEnd < target) {
    fields.sender.insert(0, target - lineEnd, 'x');
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TScratchFile file;
  const TFields fields =
      FieldsFromInput(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckReadsBack(file, fields);
  CheckReadsBack(file, AtBlockEdge(fields, size));
  return 0;
}
