// Checked file operations over the installed system-call table. Interrupted
// calls are retried; every other failure becomes an EInOutError that names
// the operation and the path.

#include "runtime/file_handle.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "runtime/system_calls.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, like any editor's files
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
// O_NONBLOCK: a FIFO swapped in for the file opens at once instead of waiting
// for a writer; it changes nothing for a regular file.
constexpr int kReadExistingFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;

[[noreturn]] void Fail(TFileAction action, const std::string& path) {
  throw EInOutError(action, path, errno);
}

// An empty result only where the name is taken and the caller allows it.
std::optional<TFileHandle> Open(TFileAction action, int directory, const std::string& name,
                                const std::string& shownPath, int flags, bool takenIsAnswer) {
  for (;;) {
    const int fd = SystemCalls().OpenAt(directory, name.c_str(), flags | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
      return TFileHandle(fd, shownPath);
    }
    if (takenIsAnswer && errno == EEXIST) {
      return std::nullopt;
    }
    if (errno != EINTR) {
      Fail(action, shownPath);
    }
  }
}

// Whether a path that could not be opened still names an existing regular
// file, which makes the failure an error to show rather than a wrong launch.
bool NamesRegularFile(const std::string& path) {
  struct stat info {};
  return SystemCalls().Stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

TFileHandle TFileHandle::Unopened(std::string path, int errorCode) {
  TFileHandle handle;
  handle.path = std::move(path);
  handle.openError = errorCode;
  return handle;
}

TFileHandle::TFileHandle(TFileHandle&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      openError(std::exchange(other.openError, 0)),
      path(std::move(other.path)) {}

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) {
      SystemCalls().Close(fd);
    }
    fd = std::exchange(other.fd, -1);
    openError = std::exchange(other.openError, 0);
    path = std::move(other.path);
  }
  return *this;
}

TFileHandle::~TFileHandle() {
  if (fd >= 0) {
    SystemCalls().Close(fd);
  }
}

void TFileHandle::CheckOpened() const {
  if (openError != 0) {
    throw EInOutError(TFileAction::Open, path, openError);
  }
}

size_t TFileHandle::ReadSome(char* buffer, size_t size) {
  CheckOpened();
  for (;;) {
    const ssize_t count = SystemCalls().Read(fd, buffer, size);
    if (count >= 0) {
      return static_cast<size_t>(count);
    }
    if (errno != EINTR) {
      Fail(TFileAction::Read, path);
    }
  }
}

// A megabyte at a time: one write of a long body, tens of megabytes, takes the
// kernel several times as long as the same bytes in writes of this size.
void TFileHandle::WriteAll(std::string_view data) {
  constexpr std::size_t kLargestWrite = 1 << 20;
  while (!data.empty()) {
    const ssize_t count =
        SystemCalls().Write(fd, data.data(), std::min(data.size(), kLargestWrite));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      Fail(TFileAction::Write, path);
    }
    if (count == 0) {
      // A regular file never takes nothing; looping would never end.
      throw EInOutError(TFileAction::Write, path, EIO);
    }
    data.remove_prefix(static_cast<size_t>(count));
  }
}

void TFileHandle::SyncData() {
  while (SystemCalls().FDataSync(fd) != 0) {
    if (errno != EINTR) {
      Fail(TFileAction::Flush, path);
    }
  }
}

void TFileHandle::Sync() {
  while (SystemCalls().FSync(fd) != 0) {
    if (errno != EINTR) {
      Fail(TFileAction::Flush, path);
    }
  }
}

void TFileHandle::StartWriteBack() {
  while (SystemCalls().StartWriteBack(fd) != 0) {
    // Only a hint: where the file system cannot start the write-back early,
    // the later flush does all the work.
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == ESPIPE) {
      return;
    }
    if (errno != EINTR) {
      Fail(TFileAction::Write, path);
    }
  }
}

long long TFileHandle::Size() {
  CheckOpened();
  struct stat info {};
  if (SystemCalls().FStat(fd, &info) != 0) {
    Fail(TFileAction::Read, path);
  }
  return static_cast<long long>(info.st_size);
}

void TFileHandle::Close() {
  if (fd < 0) {
    return;
  }
  const int result = SystemCalls().Close(std::exchange(fd, -1));
  // Linux releases the descriptor even when close() is interrupted, and
  // closing it again could hit a descriptor opened meanwhile.
  if (result != 0 && errno != EINTR) {
    Fail(TFileAction::Close, path);
  }
}

TFileHandle OpenForReading(const std::string& path) {
  return std::move(*Open(TFileAction::Open, AT_FDCWD, path, path, O_RDONLY, false));
}

std::optional<TFileHandle> OpenRegularFile(const std::string& path) {
  int fd = -1;
  do {
    fd = SystemCalls().OpenAt(AT_FDCWD, path.c_str(), kReadExistingFlags | O_CLOEXEC, 0);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int openError = errno;
    if (!NamesRegularFile(path)) {
      return std::nullopt;
    }
    return TFileHandle::Unopened(path, openError);
  }
  TFileHandle file(fd, path);
  struct stat info {};
  if (SystemCalls().FStat(fd, &info) != 0) {
    return TFileHandle::Unopened(path, errno);
  }
  if (!S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return file;
}

TDirectory::TDirectory(std::string path)
    : handle(std::move(
          *Open(TFileAction::Open, AT_FDCWD, path, path, O_RDONLY | O_DIRECTORY, false))) {}

std::string TDirectory::PathOf(std::string_view name) const {
  std::string path = Path();
  path += '/';
  path += name;
  return path;
}

long TDirectory::NameMax() const {
  const long nameMax = fpathconf(handle.Descriptor(), _PC_NAME_MAX);
  return nameMax > 0 ? nameMax : NAME_MAX;
}

TFileHandle TDirectory::CreateExclusive(const std::string& name) {
  return std::move(
      *Open(TFileAction::Create, handle.Descriptor(), name, PathOf(name), kCreateFlags, false));
}

std::optional<TFileHandle> TDirectory::CreateExclusiveIfFree(const std::string& name) {
  return Open(TFileAction::Create, handle.Descriptor(), name, PathOf(name), kCreateFlags, true);
}

bool TDirectory::RenameIfFree(const std::string& from, const std::string& to) {
  const int fd = handle.Descriptor();
  while (SystemCalls().RenameNoReplaceAt(fd, from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) {
      return false;
    }
    if (errno != EINTR) {
      throw EInOutError(TFileAction::Rename, PathOf(from), errno, PathOf(to));
    }
  }
  return true;
}

void TDirectory::RenameNoReplace(const std::string& from, const std::string& to) {
  if (!RenameIfFree(from, to)) {
    throw EInOutError(TFileAction::Rename, PathOf(from), EEXIST, PathOf(to));
  }
}

bool TDirectory::TryRemove(const std::string& name) noexcept {
  while (SystemCalls().UnlinkAt(handle.Descriptor(), name.c_str()) != 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

void TDirectory::Sync() {
  handle.Sync();
}
