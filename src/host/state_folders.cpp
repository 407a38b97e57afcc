// The XDG base directories of the host. A relative XDG path is ignored, as
// the base directory rules say.

#include "host/state_folders.h"

#include <filesystem>
#include <system_error>

#include "host/host_error.h"

namespace {

// Works out where the host's settings and state live from the environment it is handed. An
// absolute XDG variable wins; otherwise the fallback is put below HOME, and a HOME that is missing
// or not absolute raises EHostFailure. The settings path is only composed, while the state folder
// is also created and made private.
std::string BaseDirectory(const TEnvironment& environment, const char* variable,
                          const char* fallbackBelowHome) {
  const char* value = environment(variable);
  if (value != nullptr && value[0] == '/') {
    return value;
  }
  const char* home = environment("HOME");
  if (home == nullptr || home[0] != '/') {
    throw EHostFailure(std::string("neither ") + variable + " nor HOME is set to an absolute path");
  }
  return std::string(home) + "/" + fallbackBelowHome;
}

}  // namespace

std::string ConfigFilePath(const TEnvironment& environment) {
  return BaseDirectory(environment, "XDG_CONFIG_HOME", ".config") + "/veltrane-host/config";
}

std::string StateRoot(const TEnvironment& environment) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::path(BaseDirectory(environment, "XDG_STATE_HOME", ".local/state")) / "veltrane-host";
  std::error_code error;
  // Missing parents are created too, and a folder that already exists is no error.
  fs::create_directories(root, error);
  if (error) {
    throw EHostFailure("cannot create " + root.string() + ": " + error.message());
  }
  // This runs on every call, so an existing folder with wider rights is narrowed to its owner as
  // well. Only the last folder is changed, not its parents.
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace, error);
  if (error) {
    throw EHostFailure("cannot make " + root.string() + " private: " + error.message());
  }
  return root.string();
}
