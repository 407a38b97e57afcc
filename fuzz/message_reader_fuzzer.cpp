// Reads arbitrary bytes as a message file. The reader never rejects content,
// so an exception is as much a fault as a sanitizer report. Beyond that, the
// record may hold none of the bytes the format never lets through and sits
// at the two ends of the file; it does not change when a byte 26 and more
// bytes follow the input, and filler in front of the input only lengthens
// the sender, however the file falls into the reader's blocks.

#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_target.h"
#include "message/message_reader.h"
#include "runtime/text_file_reader.h"
#include "scratch_file.h"

namespace {

constexpr char kEndMark = 26;
// Holds none of CR, byte 0 and byte 26, so in front of a file it joins the first line.
constexpr char kFiller = 'x';

bool Holds(std::string_view text, char byte) {
  return text.find(byte) != std::string_view::npos;
}

void CheckHeaderText(std::string_view text) {
  FuzzCheck(!Holds(text, '\r'), "a header text holds no CR");
  FuzzCheck(!Holds(text, '\0'), "a header text holds no byte 0");
  FuzzCheck(!Holds(text, kEndMark), "a header text holds no byte 26");
}

bool SameRecord(const TMessageRecord& a, const TMessageRecord& b) {
  return a.sender == b.sender && a.dateLine == b.dateLine && a.recipients == b.recipients &&
         a.body == b.body;
}

void CheckRecord(const TMessageRecord& record, std::string_view input) {
  CheckHeaderText(record.sender);
  CheckHeaderText(record.dateLine);
  for (const std::string& recipient : record.recipients) {
    CheckHeaderText(recipient);
  }
  FuzzCheck(!Holds(record.body, '\0'), "the body holds no byte 0");
  FuzzCheck(!Holds(record.body, kEndMark), "the body holds no byte 26");

  const std::string_view read = input.substr(0, input.find(kEndMark));
  FuzzCheck(read.starts_with(record.sender), "the sender starts the file");
  std::string readWithoutZeros(read);
  readWithoutZeros.erase(std::remove(readWithoutZeros.begin(), readWithoutZeros.end(), '\0'),
                         readWithoutZeros.end());
  FuzzCheck(std::string_view(readWithoutZeros).ends_with(record.body), "the body ends the file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TScratchFile file;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const TMessageRecord record = ReadMessageFile(file.Write(input));
  CheckRecord(record, input);

  const std::string ended = input + kEndMark + input;
  FuzzCheck(SameRecord(ReadMessageFile(file.Write(ended)), record),
            "nothing after a byte 26 is read");

  // The middle of the input lands on the edge of the first block, and the byte 26
  // in a later one, read straight into the body when the header ends before it.
  const size_t fill = TTextFileReader::BufferSize - std::min(size / 2, TTextFileReader::BufferSize);
  TMessageRecord lengthened = record;
  lengthened.sender.insert(0, fill, kFiller);
  FuzzCheck(SameRecord(ReadMessageFile(file.Write(std::string(fill, kFiller) + ended)), lengthened),
            "filler in front of the file only lengthens the sender");
  return 0;
}
