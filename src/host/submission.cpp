// Runs the sendmail-interface command with posix_spawnp, never through a
// shell, so no address or argument is ever parsed twice. The child gets the
// message file as standard input and one pipe for its output and errors, and
// no other descriptor of ours; what it says is kept for the refusal's words.

#include "host/submission.h"
#include "host/plain_text.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/host_error.h"
#include "runtime/file_handle.h"

extern char** environ;

namespace {

// RFC 5321's longest forward path, without its angle brackets.
constexpr std::size_t kLongestAddress = 254;
// Enough of a transport's complaint for the user; the rest is read and dropped
// so that the command never blocks on a full pipe.
constexpr std::size_t kOutputKept = 64 * 1024;
// What a shell or an older posix_spawn reports for a command it could not run.
constexpr int kCannotRunStatus = 127;

bool IsForbiddenByte(unsigned char byte) {
  return byte <= 0x20 || byte == 0x7F || std::strchr("<>()[],;:\"\\", byte) != nullptr;
}

// A descriptor owned here, closed on every way out.
class TDescriptor {
 public:
  explicit TDescriptor(int descriptor = -1) : fd(descriptor) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() { Close(); }
  int Get() const { return fd; }
  void Close() {
    if (fd >= 0) {
      ::close(fd);
    }
    fd = -1;
  }

 private:
  int fd;
};

class TSpawnActions {
 public:
  TSpawnActions() { posix_spawn_file_actions_init(&actions); }
  TSpawnActions(const TSpawnActions&) = delete;
  TSpawnActions& operator=(const TSpawnActions&) = delete;
  ~TSpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  posix_spawn_file_actions_t* Get() { return &actions; }

 private:
  posix_spawn_file_actions_t actions;
};

// Signals as the command would find them started from a fresh login: none
// blocked, none ignored (a host that ignores SIGPIPE must not pass that on).
class TSpawnAttributes {
 public:
  TSpawnAttributes() {
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  TSpawnAttributes(const TSpawnAttributes&) = delete;
  TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;
  ~TSpawnAttributes() { posix_spawnattr_destroy(&attributes); }
  const posix_spawnattr_t* Get() const { return &attributes; }

 private:
  posix_spawnattr_t attributes;
};

void CheckAddress(std::string_view address) {
  if (!IsPlainAddress(address)) {
    throw EHostFailure("not a plain mail address: \"" + std::string(address) + "\"");
  }
}

std::vector<std::string> Arguments(const std::vector<std::string>& command, std::string_view sender,
                                   const std::vector<std::string>& recipients) {
  std::vector<std::string> arguments(command);
  arguments.insert(arguments.end(), {"-i", "-f", std::string(sender), "--"});
  arguments.insert(arguments.end(), recipients.begin(), recipients.end());
  return arguments;
}

std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments) {
  std::vector<char*> pointers;
  for (std::string& argument : arguments) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// Everything the command writes until it closes the pipe, the first
// kOutputKept bytes kept.
std::string ReadToEnd(int fd) {
  std::string kept;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return kept;
    }
    const std::size_t room = kOutputKept - std::min(kOutputKept, kept.size());
    kept.append(buffer, std::min(room, static_cast<std::size_t>(got)));
  }
}

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return status;
}

std::string WithOutput(std::string text, const std::string& output) {
  const std::string said = Trimmed(output);
  return said.empty() ? text : text + ": " + said;
}

std::string SignalName(int signal) {
  const char* name = sigabbrev_np(signal);
  return name != nullptr ? std::string(" (SIG") + name + ")" : std::string();
}

TSubmissionResult Outcome(const std::string& program, int status, const std::string& output) {
  if (status < 0) {
    return {false, "cannot learn how " + program + " ended: " + std::strerror(errno)};
  }
  if (WIFSIGNALED(status)) {
    const int number = WTERMSIG(status);
    return {false, WithOutput(program + " was ended by signal " + std::to_string(number) +
                                  SignalName(number),
                              output)};
  }
  const int code = WEXITSTATUS(status);
  if (code == 0) {
    return {true, {}};
  }
  if (code == kCannotRunStatus) {
    return {false, WithOutput("cannot run " + program +
                                  ": ended with status 127 (command not found or not executable)",
                              output)};
  }
  return {false, WithOutput(program + " ended with status " + std::to_string(code), output)};
}

// A copy at 3 or above, so that placing the child's 0, 1 and 2 never
// overwrites one source with another.
int AboveStandard(int fd) {
  if (fd > STDERR_FILENO) {
    return fd;
  }
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return copy;
}

}  // namespace

bool IsPlainAddress(std::string_view address) {
  if (address.empty() || address.size() > kLongestAddress || address.front() == '-') {
    return false;
  }
  const std::size_t at = address.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 == address.size() ||
      address.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  return std::none_of(address.begin(), address.end(),
                      [](char byte) { return IsForbiddenByte(static_cast<unsigned char>(byte)); });
}

TSubmissionResult Submit(const std::vector<std::string>& command, std::string_view sender,
                         const std::vector<std::string>& recipients,
                         const std::string& messagePath) {
  if (command.empty() || command.front().empty()) {
    throw EHostFailure("no submission command is set");
  }
  CheckAddress(sender);
  std::for_each(recipients.begin(), recipients.end(), CheckAddress);
  if (recipients.empty()) {
    throw EHostFailure("a message without recipients cannot be submitted");
  }

  TFileHandle message = OpenForReading(messagePath);
  TDescriptor input(::fcntl(message.Descriptor(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return {false, "cannot run " + command.front() + ": " + std::strerror(errno)};
  }
  TDescriptor reader(AboveStandard(ends[0]));
  TDescriptor writer(AboveStandard(ends[1]));
  if (input.Get() < 0 || reader.Get() < 0 || writer.Get() < 0) {
    return {false, "cannot run " + command.front() + ": " + std::strerror(errno)};
  }

  TSpawnActions actions;
  posix_spawn_file_actions_adddup2(actions.Get(), input.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(actions.Get(), writer.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.Get(), writer.Get(), STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(actions.Get(), STDERR_FILENO + 1);
  TSpawnAttributes attributes;
  std::vector<std::string> arguments = Arguments(command, sender, recipients);
  std::vector<char*> argv = ArgumentPointers(arguments);

  pid_t child = 0;
  const int failure =
      posix_spawnp(&child, argv.front(), actions.Get(), attributes.Get(), argv.data(), environ);
  writer.Close();
  input.Close();
  if (failure != 0) {
    return {false, "cannot run " + command.front() + ": " + std::strerror(failure)};
  }
  const std::string output = ReadToEnd(reader.Get());
  return Outcome(command.front(), WaitFor(child), output);
}
