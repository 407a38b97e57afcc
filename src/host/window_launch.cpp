// The window as a child process, started without a shell.

#include "host/window_launch.h"

#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include "host/host_error.h"

extern char** environ;

namespace {

constexpr const char* kWindowName = "veltrane-mail";
constexpr int kForwardedSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The window while the host waits for it; a signal handler reads it.
volatile sig_atomic_t windowPid = 0;

void ForwardToWindow(int signalNumber) {
  if (windowPid > 0) {
    kill(windowPid, signalNumber);
  }
}

// A host that is asked to end passes the request on, so that no window is left
// behind whose Send nobody would collect; the host then ends as the window did.
class TSignalForwarding {
 public:
  explicit TSignalForwarding(pid_t child) {
    windowPid = child;
    struct sigaction action {};
    action.sa_handler = ForwardToWindow;
    sigemptyset(&action.sa_mask);
    for (std::size_t index = 0; index < std::size(kForwardedSignals); ++index) {
      sigaction(kForwardedSignals[index], &action, &previous[index]);
    }
  }
  ~TSignalForwarding() {
    for (std::size_t index = 0; index < std::size(kForwardedSignals); ++index) {
      sigaction(kForwardedSignals[index], &previous[index], nullptr);
    }
    windowPid = 0;
  }
  TSignalForwarding(const TSignalForwarding&) = delete;
  TSignalForwarding& operator=(const TSignalForwarding&) = delete;

 private:
  struct sigaction previous[std::size(kForwardedSignals)]{};
};

}  // namespace

std::string WindowProgram(const TEnvironment& environment) {
  const char* named = environment("VELTRANE_MAIL");
  if (named != nullptr && *named != '\0') {
    return named;
  }
  std::error_code error;
  const auto own = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const auto beside = own.parent_path() / kWindowName;
    if (::access(beside.c_str(), X_OK) == 0) {
      return beside.string();
    }
  }
  return kWindowName;
}

TWindowEnd RunWindow(const std::string& program, const std::string& language,
                     const std::string& ownAddress, const std::string& messageFile,
                     const std::string& outbox) {
  std::vector<std::string> arguments = {program, language, ownAddress, messageFile, outbox};
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  // The host waits for as long as the user reads: what reading the message took goes back now.
  malloc_trim(0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    throw EHostFailure("cannot start the window " + program + ": " + std::strerror(spawned));
  }
  const TSignalForwarding forwarding(child);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      throw EHostFailure("cannot wait for the window " + program + ": " + std::strerror(errno));
    }
  }
  if (WIFEXITED(status)) {
    return {.exited = true, .status = WEXITSTATUS(status)};
  }
  return {.exited = false, .signal = WTERMSIG(status)};
}
