// Escapes written a run at a time: every byte, in runs of every length around
// the sixteen that are written at once, each run's bytes those of its escapes
// one by one and nothing written past them.

#include "text/escape_writing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The escapes of the bytes one by one.
std::string EachEscape(const std::string& bytes) {
  std::string escapes(3 * bytes.size(), '\0');
  char* out = escapes.data();
  for (const char byte : bytes) {
    out = WriteEscape(static_cast<unsigned char>(byte), out);
  }
  return escapes;
}

TEST(EscapeWriting, ARunOfAnyLengthWritesTheEscapesOfItsBytesAndNothingPast) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) {
    every += static_cast<char>(byte);
  }
  const char guard = '\x5A';
  for (std::size_t length = 0; length <= 50; ++length) {
    for (std::size_t start = 0; start + length <= every.size(); start += 37) {
      SCOPED_TRACE(testing::Message() << "bytes " << start << " to " << start + length);
      const std::string bytes = every.substr(start, length);
      std::string written(3 * length + 8, guard);
      const char* end = WriteEscapes(bytes.data(), bytes.data() + length, written.data());
      EXPECT_EQ(end, written.data() + 3 * length);
      EXPECT_EQ(written.substr(0, 3 * length), EachEscape(bytes));
      EXPECT_EQ(written.substr(3 * length), std::string(8, guard));
    }
  }
}

TEST(EscapeWriting, AnEscapeIsTheUtf8OfU_DC00PlusTheByte) {
  char escape[3];
  WriteEscape(0x80, escape);
  EXPECT_EQ(std::string(escape, 3), "\xED\xB2\x80");
  WriteEscape(0xFF, escape);
  EXPECT_EQ(std::string(escape, 3), "\xED\xB3\xBF");
  WriteEscape(0x00, escape);
  EXPECT_EQ(std::string(escape, 3), "\xED\xB0\x80");
}

}  // namespace
