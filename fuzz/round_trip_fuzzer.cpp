// Writes a message made from the input with the outbox writer that delivery
// runs, into memory, and reads it back with the message reader: any sender,
// send time, non-empty recipient and body that the format can carry must come
// back byte for byte, the time as its date line. The writer writes no other
// date line; lines of any bytes are the reader fuzzer's. Each message is read a second
// time with its sender padded so that one of its header line ends meets the
// edge of the reader's first block.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_target.h"
#include "message/message_reader.h"
#include "message/message_writer.h"
#include "runtime/byte_sink.h"
#include "runtime/date_time.h"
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
  TDateTime sent;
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

// A time within the clock's ranges, spread by the bytes of the second line;
// midnight, whose date line has no time, comes up as well.
TDateTime TimeFromLine(std::string_view line) {
  unsigned long long spread = 1469598103934665603ULL;
  for (const char byte : line) {
    spread = (spread ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
  }
  const auto take = [&spread](unsigned range) {
    const auto value = static_cast<int>(spread % range);
    spread /= range;
    return value;
  };
  TDateTime time;
  time.year = 1 + take(9999);
  time.month = 1 + take(12);
  time.day = 1 + take(28);
  const bool midnight = take(4) == 0;
  time.hour = midnight ? 0 : take(24);
  time.minute = midnight ? 0 : take(60);
  time.second = midnight ? 0 : take(60);
  return time;
}

// An empty recipient line would end the header before it: not a message the
// writer produces.
TFields FieldsFromInput(std::string_view input) {
  TFields fields;
  fields.sender = TakeLine(input);
  fields.sent = TimeFromLine(TakeLine(input));
  fields.recipient = TakeLine(input);
  fields.body = input;
  for (std::string* text : {&fields.sender, &fields.recipient, &fields.body}) {
    ReplaceUncarried(*text);
  }
  if (fields.recipient.empty()) {
    fields.recipient = "@";
  }
  return fields;
}

std::string Written(const TFields& fields) {
  TMemorySink sink;
  WriteOutboxMessage(sink, fields.sender, fields.recipient, fields.body,
                     [&fields] { return fields.sent; });
  return sink.Bytes();
}

void CheckReadsBack(TScratchFile& file, const TFields& fields) {
  const TMessageRecord record = ReadMessageFile(file.Write(Written(fields)));
  FuzzCheck(record.sender == fields.sender, "the sender reads back");
  FuzzCheck(record.dateLine == DateTimeToStr(fields.sent), "the date line reads back");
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
  const std::string bytes = Written(fields);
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
