// Buffered reading of a text file over the checked file layer. The byte 26 is
// looked for in every block as it arrives, so no read ever returns a byte at
// or after it, and nothing more is read from the file once it has been seen.

#include "runtime/text_file_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/page_population.h"

namespace {

constexpr char kEndMark = 26;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
// Beyond this the file's size is not taken on trust: the result grows as it is read.
constexpr long long kMaxSizeHint = 1LL << 30;
// The rest of a file is read a megabyte at a time, so that the look for the
// byte 26 finds each block still in the processor's cache; one read of
// hundreds of megabytes left it all to be fetched again.
constexpr size_t kReadStep = size_t{1} << 20;

// The number of bytes before the first byte 26, or count when there is none.
size_t BytesBeforeEndMark(const char* bytes, size_t count) {
  const void* mark = std::memchr(bytes, kEndMark, count);
  return mark == nullptr ? count : static_cast<size_t>(static_cast<const char*>(mark) - bytes);
}

}  // namespace

TTextFileReader::TTextFileReader(const std::string& path) : file(OpenForReading(path)) {}

TTextFileReader::TTextFileReader(TFileHandle opened) : file(std::move(opened)) {}

bool TTextFileReader::Fill() {
  if (position < buffer.size()) {
    return true;
  }
  buffer.clear();
  position = 0;
  if (endSeen) {
    return false;
  }
  buffer.resize(BufferSize);
  const size_t count = file.ReadSome(buffer.data(), buffer.size());
  bytesRead += static_cast<long long>(count);
  const size_t kept = BytesBeforeEndMark(buffer.data(), count);
  buffer.resize(kept);
  endSeen = count == 0 || kept < count;
  return !buffer.empty();
}

bool TTextFileReader::Eof() {
  return !Fill();
}

std::string TTextFileReader::ReadLine() {
  std::string line;
  while (Fill()) {
    const char* start = buffer.data() + position;
    const size_t available = buffer.size() - position;
    const void* end = std::memchr(start, kCarriageReturn, available);
    if (end == nullptr) {
      line.append(start, available);
      position = buffer.size();
      continue;
    }
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - start);
    line.append(start, length);
    position += length + 1;
    // The LF of a CR LF pair may be the first byte of the next block.
    if (Fill() && buffer[position] == kLineFeed) {
      ++position;
    }
    return line;
  }
  return line;
}

std::string TTextFileReader::ReadToEnd(std::size_t room) {
  std::string text;
  if (!endSeen) {
    // The size is only a hint: the file may grow or shrink while it is read.
    // One spare byte lets the read that meets the end do so without a regrowth.
    const long long expected = std::clamp(file.Size() - bytesRead, 0LL, kMaxSizeHint);
    text.reserve(buffer.size() - position + static_cast<size_t>(expected) + 1 + room);
  }
  // The reads below fill the text from its start while its later pages are
  // made present.
  TPagesMadePresent present(text.data(), endSeen ? 0 : text.capacity());
  text.assign(buffer, position);
  buffer.clear();
  buffer.shrink_to_fit();
  position = 0;
  if (!endSeen) {
    AppendRestOfFile(text, present);
  }
  return text;
}

// Each read's room is added to the text just before it, its zeros written
// while they can stay in the cache for the read that replaces them.
void TTextFileReader::AppendRestOfFile(std::string& text, TPagesMadePresent& present) {
  size_t filled = text.size();
  while (true) {
    if (filled == text.capacity()) {
      // A file longer than its size said: the text moves as it grows.
      present.Wait();
      text.reserve(std::max(text.capacity() * 2, filled + BufferSize));
    }
    const size_t step = std::min(kReadStep, text.capacity() - filled);
    text.resize(filled + step);
    const size_t count = file.ReadSome(text.data() + filled, step);
    bytesRead += static_cast<long long>(count);
    const size_t kept = BytesBeforeEndMark(text.data() + filled, count);
    filled += kept;
    text.resize(filled);
    if (count == 0 || kept < count) {
      break;
    }
  }
  endSeen = true;
}

void TTextFileReader::Close() {
  file.Close();
}
