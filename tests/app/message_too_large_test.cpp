// A message file too large to hold in memory: under a limit on the address
// space, reading it ends in an error that names the file, its size and the
// lack of memory, never in a bare std::bad_alloc. The sanitizers' allocator
// ignores the limit, so this runs in the plain build only.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "message/message_reader.h"
#include "temp_directory.h"
#include "worded_error.h"

namespace {

constexpr long long kFileSize = 3LL << 30;
constexpr rlim_t kAddressSpace = 512ULL << 20;

// Reads the file in a child under the limit and returns what it would show.
std::string ErrorUnderLimit(const std::string& path) {
  int channel[2];
  if (pipe(channel) != 0) {
    return "no pipe";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const rlimit limit{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
    std::string text = "read without an error";
    try {
      ReadMessageFile(path);
    } catch (...) {
      text = WordedError();
    }
    const ssize_t written = write(channel[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(got));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return text;
}

TEST(MessageTooLarge, IsNamedWithItsSizeAndNotEnoughMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' allocator ignores the address-space limit";
#endif
  TTempDirectory scratch;
  const std::string path = scratch.WriteFile("large.vtmsg", "anna@example.org\r\nd\r\nyou\r\n\r\n");
  // Sparse: the file takes no room on the disk.
  ASSERT_EQ(truncate(path.c_str(), kFileSize), 0);
  EXPECT_EQ(ErrorUnderLimit(path), "Cannot read " + path + " (" + std::to_string(kFileSize) +
                                       " bytes): not enough memory.");
}

}  // namespace
