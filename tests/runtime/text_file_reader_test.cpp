// The text reader where its buffer shows: lines and CR LF pairs that straddle
// a block, byte 26 beyond the first block, short reads, a size hint that is
// wrong, and read failures, all on real files.

#include "runtime/text_file_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "failing_read_calls.h"
#include "runtime/errors.h"
#include "runtime/system_calls.h"
#include "temp_directory.h"

namespace {

constexpr size_t kBlock = TTextFileReader::BufferSize;

// The real calls, but each read hands over at most a few bytes and fstat
// reports a size far from the truth, as a pipe or a file that grows or
// shrinks while it is read would.
class TStingyCalls : public TSystemCalls {
 public:
  explicit TStingyCalls(size_t limit, long long size) : readLimit(limit), reportedSize(size) {}

  ssize_t Read(int fd, void* buffer, size_t size) override {
    return TSystemCalls::Read(fd, buffer, std::min(size, readLimit));
  }
  int FStat(int fd, struct stat* info) override {
    const int result = TSystemCalls::FStat(fd, info);
    info->st_size = reportedSize;
    return result;
  }

 private:
  size_t readLimit;
  long long reportedSize;
};

class TTextFileReaderTest : public testing::Test {
 protected:
  std::string Write(std::string_view bytes) { return directory.WriteFile("text", bytes); }

  TTempDirectory directory;
};

TEST_F(TTextFileReaderTest, LineEndThatStraddlesTheBlockBoundary) {
  for (size_t length = kBlock - 2; length <= kBlock + 1; ++length) {
    SCOPED_TRACE(length);
    const std::string first(length, 'a');
    TTextFileReader reader(Write(first + "\r\ndate\r\n"));
    EXPECT_EQ(reader.ReadLine(), first);
    EXPECT_EQ(reader.ReadLine(), "date");
    EXPECT_TRUE(reader.Eof());
  }
}

TEST_F(TTextFileReaderTest, LineOverSeveralBlocksIsReadWhole) {
  std::string line(3 * kBlock + 17, 'x');
  line[kBlock] = '\n';
  line[2 * kBlock + 1] = '\n';
  TTextFileReader reader(Write(line + "\rnext"));
  EXPECT_EQ(reader.ReadLine(), line);
  EXPECT_EQ(reader.ReadLine(), "next");
  EXPECT_EQ(reader.ReadLine(), "");
}

TEST_F(TTextFileReaderTest, EndMarkBeyondTheFirstBlockEndsEveryRead) {
  const std::string line(kBlock + 10, 'a');
  TTextFileReader reader(Write(line + "\x1A"
                                      "more\r\nlines\r\n"));
  EXPECT_EQ(reader.ReadLine(), line);
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_EQ(reader.ReadToEnd(), "");
}

TEST_F(TTextFileReaderTest, EofSeesTheEndMarkAndThePhysicalEnd) {
  struct TCase {
    std::string_view bytes;
    bool eofAtStart;
    bool eofAfterOneLine;
  };
  constexpr TCase kCases[] = {
      {.bytes = "", .eofAtStart = true, .eofAfterOneLine = true},
      {.bytes = "\x1A"
                "after",
       .eofAtStart = true,
       .eofAfterOneLine = true},
      {.bytes = "line", .eofAtStart = false, .eofAfterOneLine = true},
      {.bytes = "line\r\n", .eofAtStart = false, .eofAfterOneLine = true},
      {.bytes = "line\r\n\x1A", .eofAtStart = false, .eofAfterOneLine = true},
      {.bytes = "line\r", .eofAtStart = false, .eofAfterOneLine = true},
      {.bytes = "line\r\r", .eofAtStart = false, .eofAfterOneLine = false},
      {.bytes = "line\n", .eofAtStart = false, .eofAfterOneLine = true},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    TTextFileReader reader(Write(c.bytes));
    EXPECT_EQ(reader.Eof(), c.eofAtStart);
    reader.ReadLine();
    EXPECT_EQ(reader.Eof(), c.eofAfterOneLine);
  }
}

// The rest comes in reads of a megabyte after the first block: the end mark
// on either side of a read's end, and far beyond.
TEST_F(TTextFileReaderTest, ReadToEndTakesTheRestUpToTheEndMark) {
  constexpr size_t kStep = size_t{1} << 20;
  constexpr size_t kFirstRead = kBlock - 6;
  for (const size_t length :
       {kFirstRead + kStep - 1, kFirstRead + kStep, kFirstRead + kStep + 1, size_t{5'000'000}}) {
    SCOPED_TRACE(length);
    std::string rest(length, 'b');
    for (size_t index = 0; index < rest.size(); index += 61) {
      rest[index] = static_cast<char>(index % 256 == 26 ? 27 : index % 256);
    }
    const std::string path = Write("head\r\n" + rest + "\x1A" + std::string(kBlock, 'z'));
    TTextFileReader reader(path);
    ASSERT_EQ(reader.ReadLine(), "head");
    EXPECT_EQ(reader.ReadToEnd(), rest);
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.ReadToEnd(), "");
  }
}

TEST_F(TTextFileReaderTest, ShortReadsAndAWrongSizeChangeNothing) {
  const std::string line(kBlock + 3, 'l');
  const std::string rest = "a\r\nb\rc\n" + std::string(2 * kBlock + 5, 'r') + "\r\n";
  const std::string path = Write(line + "\r\n" + "two\r" + rest +
                                 "\x1A"
                                 "gone");
  struct TCase {
    size_t readLimit;
    long long reportedSize;
  };
  constexpr TCase kCases[] = {
      {.readLimit = 7, .reportedSize = 0},
      {.readLimit = kBlock + 1, .reportedSize = 3},
      {.readLimit = 1 << 20, .reportedSize = 64LL << 20},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.readLimit);
    TStingyCalls calls(c.readLimit, c.reportedSize);
    TScopedSystemCalls installed(calls);
    TTextFileReader reader(path);
    EXPECT_EQ(reader.ReadLine(), line);
    EXPECT_EQ(reader.ReadLine(), "two");
    EXPECT_EQ(reader.ReadToEnd(), rest);
    EXPECT_TRUE(reader.Eof());
  }
}

// A large file's pages are made present while it is read; one longer than
// its size said moves its text as it grows past them, after they are done.
TEST_F(TTextFileReaderTest, ALargeFileLongerThanItsSizeSaidIsReadWhole) {
  std::string rest(80u << 20, 'r');
  for (size_t index = 0; index < rest.size(); index += 4093) {
    rest[index] = static_cast<char>('a' + index % 26);
  }
  const std::string path = Write("head\r\n" + rest);
  TStingyCalls calls(size_t{1} << 30, 64LL << 20);
  TScopedSystemCalls installed(calls);
  TTextFileReader reader(path);
  ASSERT_EQ(reader.ReadLine(), "head");
  EXPECT_TRUE(reader.ReadToEnd() == rest);
  EXPECT_TRUE(reader.Eof());
}

TEST_F(TTextFileReaderTest, FailuresRaiseInOutErrors) {
  EXPECT_THROW(TTextFileReader((directory.Path() / "missing").string()), EInOutError);

  TTextFileReader directoryReader(directory.Path().string());
  EXPECT_THROW(directoryReader.ReadLine(), EInOutError);

  const std::string path = Write("head\r\n" + std::string(3 * kBlock, 'b'));
  TFailingReadCalls calls(2);
  TScopedSystemCalls installed(calls);
  TTextFileReader reader(path);
  EXPECT_EQ(reader.ReadLine(), "head");
  try {
    reader.ReadToEnd();
    FAIL() << "the failed read went unnoticed";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), EIO);
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
}

}  // namespace
