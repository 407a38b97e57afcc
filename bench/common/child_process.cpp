// Starting, watching and ending the command that a benchmark client measures.

#include "common/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

// Spawns a command and follows it by pid through the POSIX wait calls. Both status queries pass
// WNOWAIT, so an ended child stays a zombie and keeps its pid until EndChild reaps it with wait4,
// which also delivers its resource usage. EndChild therefore comes last, once per child.
extern char** environ;

pid_t LaunchCommand(char** command) {
  pid_t child = 0;
  const int error = posix_spawnp(&child, command[0], nullptr, nullptr, command, environ);
  if (error != 0) {
    throw std::runtime_error(std::string("cannot start ") + command[0] + ": " +
                             std::strerror(error));
  }
  return child;
}

bool ChildEnded(pid_t child) {
  siginfo_t info{};
  // With WNOHANG, waitid also returns 0 while the child is still running; si_pid then stays 0, and
  // that tells the two cases apart.
  return waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

int EndedChildStatus(pid_t child) {
  siginfo_t info{};
  if (waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != child) {
    throw std::runtime_error("the command has not ended");
  }
  // si_status holds an exit code only for CLD_EXITED; otherwise it is a signal number, which must
  // not pass for one.
  return info.si_code == CLD_EXITED ? info.si_status : -1;
}

long EndChild(pid_t child) {
  kill(child, SIGTERM);
  rusage usage{};
  int status = 0;
  // 200 tries 10 ms apart give the child about two seconds to act on SIGTERM.
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (wait4(child, &status, WNOHANG, &usage) == child) {
      return usage.ru_maxrss;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}
