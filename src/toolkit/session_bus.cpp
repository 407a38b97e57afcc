// The session bus: whether libdbus's search for one could find it.

#include "toolkit/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* kNoBus = "disabled:";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool IsSocket(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool IsProgram(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// As execvp searches: every entry of PATH, an empty one meaning the current directory.
bool OnPath(std::string_view path, std::string_view program) {
  while (true) {
    const std::size_t colon = path.find(':');
    const std::string_view entry = path.substr(0, colon);
    const std::string directory = entry.empty() ? "." : std::string(entry);
    if (IsProgram(directory + "/" + std::string(program))) {
      return true;
    }
    if (colon == std::string_view::npos) {
      return false;
    }
    path.remove_prefix(colon + 1);
  }
}

}  // namespace

TBusEnvironment BusEnvironment() {
  // Without PATH, execvp searches the C library's default.
  const char* path = std::getenv("PATH");
  return {.address = Variable("DBUS_SESSION_BUS_ADDRESS"),
          .runtimeDirectory = Variable("XDG_RUNTIME_DIR"),
          .display = Variable("DISPLAY"),
          .path = path != nullptr ? path : "/bin:/usr/bin"};
}

bool AutolaunchCannotFindABus(const TBusEnvironment& environment) {
  if (!environment.address.empty() || environment.display.empty()) {
    return false;
  }
  if (!environment.runtimeDirectory.empty() && IsSocket(environment.runtimeDirectory + "/bus")) {
    return false;
  }
  // dbus-launch finds a bus that an earlier program started for this display.
  constexpr std::string_view kLauncher = "dbus-launch";
  return !IsProgram(environment.libdbusDirectory + "/" + std::string(kLauncher)) &&
         !OnPath(environment.path, kLauncher);
}

void SkipHopelessBusLookup() {
  if (AutolaunchCannotFindABus(BusEnvironment())) {
    // No transport has this name: libdbus fails at once, without a process.
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
  }
}

bool SessionBusKnown(const TBusEnvironment& environment) {
  if (!environment.address.empty()) {
    return environment.address != kNoBus;
  }
  return !environment.runtimeDirectory.empty() && IsSocket(environment.runtimeDirectory + "/bus");
}
