// How the start-up opens the message file: once, deciding on what it opened.
// Against a file that is swapped while it starts (a separate process renames
// links to a regular file, a FIFO, a directory and a device over the path as
// fast as it can), start after start the check and the read must agree: a
// FIFO swapped in between a check by name and an open by name would hang the
// start-up, and a device would be read in its place. An existing file that
// cannot be opened is an error where the file is read.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "app/launch_settings.h"
#include "message/message_reader.h"
#include "runtime/errors.h"
#include "runtime/system_calls.h"
#include "temp_directory.h"

namespace {

// Swaps the path between the targets until it is killed. Forked before the
// test starts any thread, and it only makes system calls.
pid_t StartSwapping(const std::string& path, const std::string& scratch) {
  const pid_t child = fork();
  if (child != 0) {
    return child;
  }
  // Should the test die (its alarm, say), the swapping dies with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const std::string targets[] = {scratch + "/message.vtmsg", scratch + "/fifo", scratch,
                                 "/dev/null"};
  const std::string temporary = scratch + "/swap";
  for (unsigned turn = 0;; ++turn) {
    const std::string& target = targets[turn % 4];
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) == 0) {
      rename(temporary.c_str(), path.c_str());
    }
  }
}

TEST(MessageFileOpen, ASwappedMessageFileIsEitherRefusedOrReadAsTheFileThatWasChecked) {
  TTempDirectory scratch;
  const std::string bytes = "anna@example.org\r\ndate\r\nyou@example.org\r\n\r\nbody";
  scratch.WriteFile("message.vtmsg", bytes);
  ASSERT_EQ(mkfifo((scratch.Path() / "fifo").c_str(), 0600), 0);
  const std::string path = (scratch.Path() / "swapped").string();
  // A hang would stop the test here: the alarm makes it a failure instead.
  alarm(60);
  const pid_t swapper = StartSwapping(path, scratch.Path().string());
  ASSERT_GT(swapper, 0);

  struct stat info {};
  while (lstat(path.c_str(), &info) != 0) {
    usleep(1000);
  }
  // Enough starts of each outcome to have met every kind of swap, within a bound.
  constexpr int kEach = 500;
  constexpr int kMaxStarts = 200000;
  int refused = 0;
  int read = 0;
  for (int start = 0; start < kMaxStarts && (refused < kEach || read < kEach); ++start) {
    TLaunchCheck check =
        CheckLaunch(TCommandLine({"E", "you@example.org", path, scratch.Path().string()}));
    if (const auto* failure = std::get_if<TLaunchFailure>(&check)) {
      ASSERT_EQ(failure->kind, TLaunchFailureKind::NoMessageFile) << "start " << start;
      ++refused;
      continue;
    }
    const TMessageRecord record =
        ReadMessageFile(std::move(std::get<TLaunchSettings>(check).messageFile));
    ++read;
    ASSERT_EQ(record.sender, "anna@example.org") << "start " << start;
    ASSERT_EQ(record.body, "body") << "start " << start;
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  alarm(0);
  // Both outcomes must have come up, or the swaps did not reach the start-up.
  EXPECT_GE(refused, kEach);
  EXPECT_GE(read, kEach);
}

}  // namespace

// Refuses to open one path, as a file without read permission does for
// anyone but root.
class TDeniedOpenCalls : public TSystemCalls {
 public:
  explicit TDeniedOpenCalls(std::string denied) : deniedPath(std::move(denied)) {}
  int OpenAt(int directory, const char* path, int flags, mode_t mode) override {
    if (deniedPath == path) {
      errno = EACCES;
      return -1;
    }
    return TSystemCalls::OpenAt(directory, path, flags, mode);
  }

 private:
  std::string deniedPath;
};

TEST(MessageFileOpen, AnExistingFileThatCannotBeOpenedIsAnErrorWhereItIsRead) {
  TTempDirectory scratch;
  const std::string path = scratch.WriteFile("message.vtmsg", "anna@example.org\r\n");
  TDeniedOpenCalls denied(path);
  const TScopedSystemCalls installed(denied);
  TLaunchCheck check = CheckLaunch(TCommandLine({"E", "you@example.org", path, "outbox"}));
  ASSERT_TRUE(std::holds_alternative<TLaunchSettings>(check))
      << LaunchFailureText(std::get<TLaunchFailure>(check));
  try {
    ReadMessageFile(std::move(std::get<TLaunchSettings>(check).messageFile));
    ADD_FAILURE() << "read";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Action(), TFileAction::Open);
    EXPECT_EQ(error.Path(), path);
    EXPECT_EQ(error.ErrorCode(), EACCES);
  }
}
