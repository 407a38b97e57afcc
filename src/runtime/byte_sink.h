#pragma once
// Where a writer puts its bytes: a file in the program, memory in the tests,
// the round-trip fuzzer and the delivery benchmark, so that they check the
// very writer that delivery runs.

#include <string>
#include <string_view>

class TByteSink {
 public:
  virtual ~TByteSink() = default;
  // Takes all of data or raises the writing's error.
  virtual void WriteAll(std::string_view data) = 0;
};

// Keeps what is written.
class TMemorySink : public TByteSink {
 public:
  void WriteAll(std::string_view data) override { bytes += data; }
  const std::string& Bytes() const { return bytes; }

 private:
  std::string bytes;
};
