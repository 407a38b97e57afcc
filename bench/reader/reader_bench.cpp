// Reads a 50 MB message file with ReadMessageFile and, alternately, with a
// plain read of the whole file into a string, and prints how the reader's
// speed compares with that floor. The goal is a ratio of at least 0.5.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "message/message_reader.h"

namespace {

constexpr size_t kFileSize = 50'000'000;
// An odd count lets Median pick a true middle value: with 7 times, index 7 / 2 = 3 is the fourth
// of the sorted seven.
constexpr int kRounds = 7;

using TClock = std::chrono::steady_clock;

// Plain prose in CR LF lines of varying length, as a long mail would hold.
std::string MessageBytes() {
  static constexpr const char* kWords[] = {
      "the",   "meeting", "moved", "to",      "Thursday", "afternoon", "please",
      "bring", "your",    "notes", "and",     "the",      "figures",   "from",
      "last",  "quarter", "so",    "that",    "we",       "can",       "compare",
      "them",  "with",    "plans", "regards", "thanks",   "invoice",   "attached"};
  std::string bytes = "ann@host\r\n07.03.2024 14:05:09\r\nbob@host\r\ncid@host\r\n\r\n";
  // The loop stops at the first size of kFileSize or more, so the last pass overshoots by at most
  // one word and a line end. The 100 spare bytes cover that without a reallocation.
  bytes.reserve(kFileSize + 100);
  unsigned state = 12345;
  size_t lineLength = 0;
  while (bytes.size() < kFileSize) {
    // A linear congruential step from a fixed seed, so every run measures the same bytes. Unsigned
    // overflow wraps by definition. The word index uses the higher bits because the lowest bits of
    // such a generator repeat after a few steps.
    state = state * 1103515245u + 12345u;
    bytes += kWords[(state >> 16) % std::size(kWords)];
    // Each word counts as 8 whatever its real length. The limit is drawn anew for each word, from
    // 40 to 79, so a line ends after 6 words (48 > 40) at the earliest and 10 (80 > 79) at the
    // latest.
    lineLength += 8;
    if (lineLength > 40 + (state >> 8) % 40) {
      bytes += "\r\n";
      lineLength = 0;
    } else {
      bytes += ' ';
    }
  }
  return bytes;
}

std::string PlainRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A read that gets fewer bytes than asked for sets the stream's fail state, so a partial read
  // raises an error instead of counting as a fast one.
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  return bytes;
}

template <typename TWork>
double Seconds(TWork work) {
  const auto start = TClock::now();
  work();
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// Takes the times by value, since sorting would otherwise reorder the caller's vector. The vector
// must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  std::string directory = (std::filesystem::temp_directory_path() / "bench-reader-XXXXXX").string();
  // mkdtemp writes the unique name over the XXXXXX in place, so the string must be mutable and
  // holds the real directory from here on.
  if (mkdtemp(directory.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string path = directory + "/large.vtmsg";
  const std::string bytes = MessageBytes();
  {
    // The enclosing block closes the stream, which writes out its buffer, before the first read
    // opens the file.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Adding up the sizes makes use of what each read returns, and a total of zero turns into a
  // failing exit status at the end.
  size_t checked = 0;
  std::vector<double> plainTimes;
  std::vector<double> readerTimes;
  PlainRead(path);  // warm the page cache for both
  for (int round = 0; round < kRounds; ++round) {
    // Both reads run in every round, so a machine that slows down or speeds up over time affects
    // both sets alike.
    plainTimes.push_back(Seconds([&] { checked += PlainRead(path).size(); }));
    readerTimes.push_back(Seconds([&] { checked += ReadMessageFile(path).body.size(); }));
  }
  std::filesystem::remove_all(directory);

  const double plain = Median(plainTimes);
  const double reader = Median(readerTimes);
  const double megabytes = static_cast<double>(bytes.size()) / 1e6;
  std::printf("message file: %.0f MB, %d rounds alternating, medians compared\n", megabytes,
              kRounds);
  // Plain time is on top, so a higher ratio means a faster reader: 20 ms plain against 40 ms for
  // ReadMessageFile gives 0.50.
  std::printf("ratio (plain read time / ReadMessageFile time): %.2f (goal >= 0.50)\n",
              plain / reader);
  std::printf("context: plain read %.0f MB/s, ReadMessageFile %.0f MB/s\n", megabytes / plain,
              megabytes / reader);
  return checked > 0 ? 0 : 1;
}
