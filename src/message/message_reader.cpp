// Reads a message file: sender, date line, the recipient lines up to the first
// empty one, then the rest of the file as the body. The header goes through
// the text reader's buffer and the body straight into the record, so the file
// is read once. The byte 0 is dealt with here, because the window's texts end
// at it: header texts keep what stands before it, the body loses each one.

#include "message/message_reader.h"

#include <algorithm>
#include <new>
#include <utility>

#include "runtime/text_file_reader.h"

namespace {

std::string BeforeFirstZero(std::string line) {
  const size_t zero = line.find('\0');
  if (zero != std::string::npos) {
    line.resize(zero);
  }
  return line;
}

constexpr std::size_t kBodyRoom = 65536;

void DropZeros(std::string& body) {
  const size_t first = body.find('\0');
  if (first == std::string::npos) {
    return;
  }
  body.erase(std::remove(body.begin() + static_cast<std::ptrdiff_t>(first), body.end(), '\0'),
             body.end());
}

TMessageRecord ReadHeader(TTextFileReader& reader) {
  TMessageRecord record;
  record.sender = BeforeFirstZero(reader.ReadLine());

  // Emptiness is judged on the line as read, before its byte 0 cut: a line
  // that begins with byte 0 goes on the recipient lines as an empty entry.
  std::string line = reader.ReadLine();
  record.dateLine = BeforeFirstZero(line);
  while (!line.empty()) {
    line = reader.ReadLine();
    if (!line.empty()) {
      record.recipients.push_back(BeforeFirstZero(line));
    }
  }
  return record;
}

TMessageRecord ReadRecord(TTextFileReader& reader) {
  TMessageRecord record = ReadHeader(reader);
  // The body is edited where it lies: with room for typing, the first keys
  // need no copy of a long one.
  record.body = reader.ReadToEnd(kBodyRoom);
  DropZeros(record.body);
  reader.Close();
  return record;
}

}  // namespace

TMessageRecord ReadMessageFile(TFileHandle file) {
  TTextFileReader reader(std::move(file));
  try {
    return ReadRecord(reader);
  } catch (const std::bad_alloc&) {
    // Whatever was read is gone with the unwinding, so there is room again
    // to say what happened.
    throw ENotEnoughMemory(reader.Path(), reader.Size());
  }
}

TMessageRecord ReadMessageFile(const std::string& path) {
  return ReadMessageFile(OpenForReading(path));
}

TMessageRecord ReadMessageHeader(const std::string& path) {
  TTextFileReader reader(OpenForReading(path));
  TMessageRecord record = ReadHeader(reader);
  reader.Close();
  return record;
}
