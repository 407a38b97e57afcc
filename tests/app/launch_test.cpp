// The launch checks, run against a real binary: a failed check ends the
// program with status 2 and one line on standard error, writes nothing on
// standard output, and touches nothing, with a display and without one; and
// --help and --version print their text and end with status 0. VELTRANE_MAIL
// names the binary, so that the packaged one meets the same cases; without it,
// the one built here.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "case_name.h"
#include "temp_directory.h"

namespace {

std::string Program() {
  const char* chosen = std::getenv("VELTRANE_MAIL");
  return chosen != nullptr && *chosen != '\0' ? chosen : VELTRANE_MAIL_BINARY;
}

// Named once before the tests, so that a run's log shows which binary met them.
class TProgramEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { std::printf("launch checks of %s\n", Program().c_str()); }
};
[[maybe_unused]] ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new TProgramEnvironment);

struct TRun {
  int status = -1;
  std::string standardOutput;
  std::string standardError;
};

enum class TDisplay { Offscreen, None };

// Runs the program with its output in files, which never fill up and stall it
// as a pipe would; kills it and reports -1 should it still run after a while,
// which means that a window opened where none should. Without a display, Qt
// finds none to open: neither X11 nor Wayland is named, the session is not
// marked as Wayland's, and the runtime directory, where a desktop's default
// Wayland socket would be, is an empty one of the test's.
TRun RunProgram(const std::vector<std::string>& arguments,
                const std::filesystem::path& outputDirectory, TDisplay display) {
  const std::string program = Program();
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const std::filesystem::path runtimeDirectory = outputDirectory / "runtime";
  std::filesystem::create_directories(runtimeDirectory);
  std::filesystem::permissions(runtimeDirectory, std::filesystem::perms::owner_all);
  const std::filesystem::path outputFile = outputDirectory / "stdout";
  const std::filesystem::path errorFile = outputDirectory / "stderr";
  const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  TRun run;
  if (output < 0 || error < 0) {
    run.standardError = "cannot create the files for the program's output";
    return run;
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(output, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
    if (display == TDisplay::None) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("QT_QPA_PLATFORM");
      unsetenv("XDG_SESSION_TYPE");
      setenv("XDG_RUNTIME_DIR", runtimeDirectory.c_str(), 1);
    } else {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    execv(argv[0], argv.data());
    constexpr std::string_view kNotRun = "the test cannot execute the program\n";
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, kNotRun.data(), kNotRun.size());
    _exit(127);
  }
  close(output);
  close(error);
  if (child < 0) {
    run.standardError = "cannot fork";
    return run;
  }
  int waitStatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(child, &waitStatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &waitStatus, 0);
      run.standardError = ReadWholeFile(errorFile);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  run.standardOutput = ReadWholeFile(outputFile);
  run.standardError = ReadWholeFile(errorFile);
  return run;
}

enum class TMessageArgument { Valid, Missing, Directory, Fifo, Device };

// Where these stand in arguments and errors, the fixture puts its own paths.
constexpr std::string_view kOutbox = "{outbox}";
constexpr std::string_view kMessage = "{message}";

constexpr std::string_view kUsage =
    "usage: veltrane-mail N|F|E|D OWN-ADDRESS MESSAGE-FILE OUTBOX-DIRECTORY";
constexpr std::string_view kNotAFile =
    "veltrane-mail: message file is not an existing file: \"{message}\"";

struct TLaunchCase {
  const char* name;
  std::vector<std::string> before;  // arguments before the message file
  TMessageArgument message;
  std::vector<std::string> after;  // arguments after the message file
  std::string expectedError;       // the whole of standard error but its line end
};

// Names a case where gtest reports it failed, rather than its bytes.
void PrintTo(const TLaunchCase& c, std::ostream* out) {
  *out << c.name;
}

const TLaunchCase kLaunchCases[] = {
    {"NoArguments", {}, TMessageArgument::Valid, {}, std::string(kUsage)},
    {"ThreeArguments", {"E", "you@example.org"}, TMessageArgument::Valid, {}, std::string(kUsage)},
    {"HelpWithMoreArguments",
     {"--help", "you@example.org"},
     TMessageArgument::Valid,
     {},
     std::string(kUsage)},
    {"FiveArguments",
     {"E", "you@example.org"},
     TMessageArgument::Valid,
     {"{outbox}", "extra"},
     std::string(kUsage)},
    {"EmptyOwnAddressIsNotCounted",
     {"E", ""},
     TMessageArgument::Valid,
     {"{outbox}"},
     std::string(kUsage)},
    {"LowerCaseLanguageCode",
     {"e", "you@example.org"},
     TMessageArgument::Valid,
     {"{outbox}"},
     "veltrane-mail: language code must be N, F, E or D, not \"e\""},
    {"TwoLetterLanguageCode",
     {"EN", "you@example.org"},
     TMessageArgument::Valid,
     {"{outbox}"},
     "veltrane-mail: language code must be N, F, E or D, not \"EN\""},
    {"UnknownLanguageCode",
     {"X", "you@example.org"},
     TMessageArgument::Valid,
     {"{outbox}"},
     "veltrane-mail: language code must be N, F, E or D, not \"X\""},
    {"LanguageIsCheckedBeforeTheFile",
     {"X", "you@example.org"},
     TMessageArgument::Missing,
     {"{outbox}"},
     "veltrane-mail: language code must be N, F, E or D, not \"X\""},
    {"MissingMessageFile",
     {"N", "you@example.org"},
     TMessageArgument::Missing,
     {"{outbox}"},
     std::string(kNotAFile)},
    {"MessageFileIsADirectory",
     {"F", "you@example.org"},
     TMessageArgument::Directory,
     {"{outbox}"},
     std::string(kNotAFile)},
    {"MessageFileIsAFifo",
     {"D", "you@example.org"},
     TMessageArgument::Fifo,
     {"{outbox}"},
     std::string(kNotAFile)},
    {"MessageFileIsADevice",
     {"E", "you@example.org"},
     TMessageArgument::Device,
     {"{outbox}"},
     std::string(kNotAFile)},
};

std::string Replaced(std::string text, std::string_view placeholder, const std::string& value) {
  const size_t at = text.find(placeholder);
  if (at != std::string::npos) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

class LaunchChecks : public ::testing::TestWithParam<TLaunchCase> {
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
  // Apart from the scratch directory, so that the program's output is never in
  // the outbox or in a directory given as the message file.
  TTempDirectory outputs;
  const std::string messageBytes = "anna@example.org\r\ndate\r\nyou@example.org\r\n\r\nbody";
  const std::string messageFile = scratch.WriteFile("message.vtmsg", messageBytes);
  const std::string outbox = (scratch.Path() / "outbox").string();
};

TEST_P(LaunchChecks, FailedCheckEndsWithStatus2AndOneLineTouchingNothing) {
  const TLaunchCase& c = GetParam();
  std::filesystem::create_directory(outbox);
  struct stat before {};
  stat(messageFile.c_str(), &before);

  const std::string message = MessageArgument(c.message);
  std::vector<std::string> arguments = c.before;
  if (!c.before.empty() || !c.after.empty()) {
    arguments.push_back(message);
  }
  for (const std::string& argument : c.after) {
    arguments.push_back(argument == kOutbox ? outbox : argument);
  }
  for (const TDisplay display : {TDisplay::Offscreen, TDisplay::None}) {
    SCOPED_TRACE(display == TDisplay::None ? "without a display" : "offscreen");
    const TRun run = RunProgram(arguments, outputs.Path(), display);
    EXPECT_EQ(run.status, 2) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError, Replaced(c.expectedError, kMessage, message) + "\n");
  }

  // A fresh file's access time moves on its first read, so an unchanged
  // one shows that the program never opened it.
  struct stat after {};
  stat(messageFile.c_str(), &after);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_atim.tv_nsec, before.st_atim.tv_nsec);
  EXPECT_TRUE(std::filesystem::is_empty(outbox));
  EXPECT_EQ(ReadWholeFile(messageFile), messageBytes);
}

INSTANTIATE_TEST_SUITE_P(Arguments, LaunchChecks, ::testing::ValuesIn(kLaunchCases), TCaseName());

TEST(LaunchInformation, HelpAndVersionPrintOnStandardOutputAndEndWithSuccess) {
  struct TCase {
    std::string argument;
    std::string expectedStart;
    std::string expectedEnd;
  };
  const TCase cases[] = {
      {"--help", std::string(kUsage) + "\n       veltrane-mail --help | --version\n",
       "N Dutch F French E English D German.\n"},
      {"--version", "veltrane-mail " VELTRANE_VERSION "\n", ""},
  };
  TTempDirectory outputs;
  for (const TCase& c : cases) {
    for (const TDisplay display : {TDisplay::Offscreen, TDisplay::None}) {
      SCOPED_TRACE(c.argument + (display == TDisplay::None ? " without a display" : ""));
      const TRun run = RunProgram({c.argument}, outputs.Path(), display);
      EXPECT_EQ(run.status, 0) << run.standardError;
      EXPECT_EQ(run.standardError, "");
      EXPECT_TRUE(run.standardOutput.starts_with(c.expectedStart)) << run.standardOutput;
      EXPECT_NE(run.standardOutput.find(c.expectedEnd), std::string::npos) << run.standardOutput;
      if (c.argument == "--version") {
        EXPECT_EQ(run.standardOutput, c.expectedStart);
      }
    }
  }
}

// A sound launch needs a display; without one, it says so in one line.
TEST(LaunchInformation, ASoundLaunchWithoutADisplayNamesTheDisplayAndEndsWithStatus1) {
  TTempDirectory scratch;
  const std::string message = scratch.WriteFile("m.vtmsg", "a@b\r\nd\r\nyou@c\r\n\r\nbody");
  const std::string outbox = (scratch.Path() / "outbox").string();
  std::filesystem::create_directory(outbox);
  TTempDirectory outputs;
  const TRun run = RunProgram({"E", "you@c", message, outbox}, outputs.Path(), TDisplay::None);
  EXPECT_EQ(run.status, 1) << run.standardError;
  EXPECT_TRUE(run.standardError.starts_with("veltrane-mail: cannot open display: "))
      << run.standardError;
  EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
      << run.standardError;
  EXPECT_TRUE(std::filesystem::is_empty(outbox));
}

}  // namespace
