// Maildir files and flags. A message's unique name is the part before ":";
// it never changes, so it finds the file again after another reader renamed it.

#include "host/maildir.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "host/host_error.h"
#include "runtime/file_handle.h"

namespace fs = std::filesystem;

namespace {

// Opens the info part of a name; only text after this exact marker counts as flags, so a name with
// another kind of info has none.
constexpr std::string_view kInfoStart = ":2,";

// A name without ':' is taken whole, since find then gives npos and substr runs to the end.
std::string UniqueNameOf(const std::string& fileName) {
  return fileName.substr(0, fileName.find(':'));
}

// For "7.host:2,RS" this gives "RS"; a name without the marker gives an empty string.
std::string FlagsOf(const std::string& fileName) {
  const auto info = fileName.find(kInfoStart);
  return info == std::string::npos ? std::string() : fileName.substr(info + kInfoStart.size());
}

// Adding 'D' to "RS" gives "RSD", sorted to "DRS"; a flag already there is not doubled.
std::string WithFlag(std::string flags, char flag) {
  if (flags.find(flag) == std::string::npos) {
    flags += flag;
  }
  std::sort(flags.begin(), flags.end());
  return flags;
}

std::string NewUniqueName() {
  // Tells apart the names one process makes within the same second; atomic, so that threads do not
  // draw the same number.
  static std::atomic<unsigned> serial{0};
  std::random_device random;
  char host[256] = "localhost";
  // One byte less than the array, so its last zero stays and the loop below finds an end even in a
  // cut-off host name.
  gethostname(host, sizeof host - 1);
  // A '/' or ':' would change what the name means; Maildir readers expect them escaped.
  for (char* byte = host; *byte != '\0'; ++byte) {
    if (*byte == '/' || *byte == ':') {
      *byte = '_';
    }
  }
  return std::to_string(std::time(nullptr)) + ".P" + std::to_string(getpid()) + "Q" +
         std::to_string(++serial) + "R" + std::to_string(random()) + "." + host;
}

void CreateFolder(const fs::path& folder) {
  // An existing folder is fine, so storing can repeat this each time. Only the last level is made:
  // the parent must exist.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw EHostFailure("cannot create " + folder.string() + ": " + std::strerror(errno));
  }
}

void RenameOrRaise(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    throw EInOutError(TFileAction::Rename, from.string(), errno, to.string());
  }
}

}  // namespace

// Judges the folders only, not whether the file itself exists. The error_code overloads make an
// unreadable folder count as absent instead of raising.
bool IsInMaildir(const std::string& path) {
  const fs::path file(path);
  const fs::path folder = file.parent_path();
  if (folder.filename() != "cur" && folder.filename() != "new") {
    return false;
  }
  const fs::path root = folder.parent_path();
  std::error_code error;
  return fs::is_directory(root / "cur", error) && fs::is_directory(root / "new", error) &&
         fs::is_directory(root / "tmp", error);
}

bool HasFlag(const std::string& path, char flag) {
  return FlagsOf(fs::path(path).filename().string()).find(flag) != std::string::npos;
}

// The path as given is tried first, which spares the scan; only when no regular file stands there
// are both folders searched by unique name.
std::optional<std::string> CurrentPath(const std::string& path) {
  const fs::path file(path);
  std::error_code error;
  if (fs::is_regular_file(file, error)) {
    return path;
  }
  const fs::path root = file.parent_path().parent_path();
  const std::string unique = UniqueNameOf(file.filename().string());
  for (const char* folder : {"cur", "new"}) {
    // With the error_code, a folder that cannot be opened yields no entries, and the search goes
    // on.
    for (const auto& entry : fs::directory_iterator(root / folder, error)) {
      if (UniqueNameOf(entry.path().filename().string()) == unique) {
        return entry.path().string();
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> AddFlag(const std::string& path, char flag) {
  const std::optional<std::string> current = CurrentPath(path);
  if (!current) {
    return std::nullopt;
  }
  const fs::path file(*current);
  const std::string name = file.filename().string();
  // Built from the name found on disk, not the one passed in, so flags set meanwhile by another
  // reader are kept. Adding 'S' to new/7.host gives cur/7.host:2,S.
  const fs::path target =
      file.parent_path().parent_path() / "cur" /
      (UniqueNameOf(name) + std::string(kInfoStart) + WithFlag(FlagsOf(name), flag));
  // Equal when the message is already in cur/ with this flag and sorted flags; then nothing is
  // renamed.
  if (target != file) {
    RenameOrRaise(file, target);
  }
  return target.string();
}

// The flags go into the name as given, without the sorting of WithFlag, so the caller passes them
// in order.
std::string StoreInMaildir(const std::string& maildir, std::string_view message,
                           std::string_view flags) {
  const fs::path root(maildir);
  CreateFolder(root);
  for (const char* folder : {"tmp", "new", "cur"}) {
    CreateFolder(root / folder);
  }
  const std::string unique = NewUniqueName();
  TDirectory temporary((root / "tmp").string());
  TFileHandle file = temporary.CreateExclusive(unique);
  file.WriteAll(message);
  // The content must reach the disk before the rename, or a crash could leave a name in cur/ with
  // incomplete content.
  file.Sync();
  file.Close();
  const fs::path target = root / "cur" / (unique + std::string(kInfoStart) + std::string(flags));
  RenameOrRaise(root / "tmp" / unique, target);
  // The rename is an entry of the folder, so cur/ is synced too before the path is returned.
  TDirectory((root / "cur").string()).Sync();
  return target.string();
}
