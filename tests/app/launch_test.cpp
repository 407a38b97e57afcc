// The launch checks, run against the real binary: a failed check ends the
// program with status 2 and one line on standard error, and touches nothing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "temp_directory.h"

namespace {

struct TRun {
  int status = -1;
  std::string standardError;
};

// Runs the program; kills it and reports -1 should it still run after a while,
// which means that a window opened where none should.
TRun RunProgram(const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    std::vector<char*> argv = {const_cast<char*>(VELTRANE_MAIL_BINARY)};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  TRun run;
  int waitStatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(child, &waitStatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &waitStatus, 0);
      close(pipeEnds[0]);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
    run.standardError.append(buffer, static_cast<size_t>(got));
  }
  close(pipeEnds[0]);
  run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  return run;
}

enum class TMessageArgument { Valid, Missing, Directory, Fifo, Device };

struct TLaunchCase {
  const char* name;
  std::vector<std::string> before;  // arguments before the message file
  TMessageArgument message;
  std::vector<std::string> after;  // arguments after the message file
  const char* expectedError;
};

const TLaunchCase kLaunchCases[] = {
    {"no arguments", {}, TMessageArgument::Valid, {}, "usage: veltrane-mail "},
    {"three arguments",
     {"E", "you@example.org"},
     TMessageArgument::Valid,
     {},
     "usage: veltrane-mail "},
    {"five arguments",
     {"E", "you@example.org"},
     TMessageArgument::Valid,
     {"OUTBOX", "extra"},
     "usage: veltrane-mail "},
    {"empty own address is not counted",
     {"E", ""},
     TMessageArgument::Valid,
     {"OUTBOX"},
     "usage: veltrane-mail "},
    {"lower-case language code",
     {"e", "you@example.org"},
     TMessageArgument::Valid,
     {"OUTBOX"},
     "veltrane-mail: language code must be N, F, E or D, not \"e\""},
    {"two-letter language code",
     {"EN", "you@example.org"},
     TMessageArgument::Valid,
     {"OUTBOX"},
     "veltrane-mail: language code must be N, F, E or D, not \"EN\""},
    {"language is checked before the file",
     {"X", "you@example.org"},
     TMessageArgument::Missing,
     {"OUTBOX"},
     "veltrane-mail: language code must be N, F, E or D, not \"X\""},
    {"missing message file",
     {"N", "you@example.org"},
     TMessageArgument::Missing,
     {"OUTBOX"},
     "veltrane-mail: message file is not an existing file: "},
    {"message file is a directory",
     {"F", "you@example.org"},
     TMessageArgument::Directory,
     {"OUTBOX"},
     "veltrane-mail: message file is not an existing file: "},
    {"message file is a FIFO",
     {"D", "you@example.org"},
     TMessageArgument::Fifo,
     {"OUTBOX"},
     "veltrane-mail: message file is not an existing file: "},
    {"message file is a device",
     {"E", "you@example.org"},
     TMessageArgument::Device,
     {"OUTBOX"},
     "veltrane-mail: message file is not an existing file: "},
};

class LaunchChecks : public ::testing::Test {
 protected:
  std::string MessageArgument(TMessageArgument kind) {
    switch (kind) {
      case TMessageArgument::Valid:
        return messageFile;
      case TMessageArgument::Missing:
        return (scratch.Path() / "no-such.vtmsg").string();
      case TMessageArgument::Directory:
        return scratch.Path().string();
      case TMessageArgument::Fifo: {
        const std::string fifo = (scratch.Path() / "fifo").string();
        mkfifo(fifo.c_str(), 0600);
        return fifo;
      }
      case TMessageArgument::Device:
        return "/dev/zero";
    }
    return {};
  }

  TTempDirectory scratch;
  const std::string messageBytes = "anna@example.org\r\ndate\r\nyou@example.org\r\n\r\nbody";
  const std::string messageFile = scratch.WriteFile("message.vtmsg", messageBytes);
  const std::string outbox = (scratch.Path() / "outbox").string();
};

TEST_F(LaunchChecks, FailedCheckEndsWithStatus2AndOneLineTouchingNothing) {
  std::filesystem::create_directory(outbox);
  struct stat before {};
  stat(messageFile.c_str(), &before);
  for (const TLaunchCase& c : kLaunchCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.before;
    if (!c.before.empty() || !c.after.empty()) {
      arguments.push_back(MessageArgument(c.message));
    }
    for (const std::string& argument : c.after) {
      arguments.push_back(argument == "OUTBOX" ? outbox : argument);
    }
    const TRun run = RunProgram(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.standardError.starts_with(c.expectedError)) << run.standardError;
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
        << run.standardError;

    // A fresh file's access time moves on its first read, so an unchanged
    // one shows that the program never opened it.
    struct stat after {};
    stat(messageFile.c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_atim.tv_nsec, before.st_atim.tv_nsec);
    EXPECT_TRUE(std::filesystem::is_empty(outbox));
  }
  EXPECT_EQ(ReadWholeFile(messageFile), messageBytes);
}

}  // namespace
