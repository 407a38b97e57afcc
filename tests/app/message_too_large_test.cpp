// A message file too large to hold in memory: under a limit on the address
// space, reading it ends in an error that names the file, its size and the
// lack of memory, never in a bare std::bad_alloc. The sanitizers' allocator
// ignores the limit, so this runs in the plain build only.

#include <gtest/gtest.h>
#include <sys/resource.h>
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
  return WordedErrorInChild(
      [] {
        const rlimit limit{kAddressSpace, kAddressSpace};
        setrlimit(RLIMIT_AS, &limit);
      },
      [&path] { ReadMessageFile(path); }, "read without an error");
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
