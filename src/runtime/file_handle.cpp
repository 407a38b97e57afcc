// Checked file operations over the installed system-call table. Interrupted
// calls are retried; every other failure becomes an EInOutError that names
// the operation and the path.

#include "runtime/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "runtime/in_out_error.h"
#include "runtime/system_calls.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, like any editor's files

[[noreturn]] void Fail(std::string_view action, const std::string& path) {
  throw EInOutError(action, path, errno);
}

// An empty result only where the name is taken and the caller allows it.
std::optional<TFileHandle> Open(std::string_view action, const std::string& path, int flags,
                                bool takenIsAnswer) {
  for (;;) {
    const int fd = SystemCalls().Open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
      return TFileHandle(fd, path);
    }
    if (takenIsAnswer && errno == EEXIST) {
      return std::nullopt;
    }
    if (errno != EINTR) {
      Fail(action, path);
    }
  }
}

TFileHandle OpenChecked(std::string_view action, const std::string& path, int flags) {
  return std::move(*Open(action, path, flags, false));
}

// False only where the target is taken and the caller allows it.
bool Rename(const std::string& from, const std::string& to, bool takenIsAnswer) {
  while (SystemCalls().RenameNoReplace(from.c_str(), to.c_str()) != 0) {
    if (takenIsAnswer && errno == EEXIST) {
      return false;
    }
    if (errno != EINTR) {
      Fail("rename", from + " to " + to);
    }
  }
  return true;
}

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;

}  // namespace

TFileHandle::TFileHandle(TFileHandle&& other) noexcept
    : fd(std::exchange(other.fd, -1)), path(std::move(other.path)) {}

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) {
      SystemCalls().Close(fd);
    }
    fd = std::exchange(other.fd, -1);
    path = std::move(other.path);
  }
  return *this;
}

TFileHandle::~TFileHandle() {
  if (fd >= 0) {
    SystemCalls().Close(fd);
  }
}

size_t TFileHandle::ReadSome(char* buffer, size_t size) {
  for (;;) {
    const ssize_t count = SystemCalls().Read(fd, buffer, size);
    if (count >= 0) {
      return static_cast<size_t>(count);
    }
    if (errno != EINTR) {
      Fail("read", path);
    }
  }
}

void TFileHandle::WriteAll(std::string_view data) {
  while (!data.empty()) {
    const ssize_t count = SystemCalls().Write(fd, data.data(), data.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      Fail("write", path);
    }
    if (count == 0) {
      // A regular file never takes nothing; looping would never end.
      throw EInOutError("write", path, EIO);
    }
    data.remove_prefix(static_cast<size_t>(count));
  }
}

void TFileHandle::SyncData() {
  while (SystemCalls().FDataSync(fd) != 0) {
    if (errno != EINTR) {
      Fail("flush", path);
    }
  }
}

void TFileHandle::Sync() {
  while (SystemCalls().FSync(fd) != 0) {
    if (errno != EINTR) {
      Fail("flush", path);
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
      Fail("write", path);
    }
  }
}

long long TFileHandle::Size() {
  struct stat info {};
  if (SystemCalls().FStat(fd, &info) != 0) {
    Fail("read", path);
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
    Fail("close", path);
  }
}

TFileHandle OpenForReading(const std::string& path) {
  return OpenChecked("open", path, O_RDONLY);
}

TFileHandle CreateExclusive(const std::string& path) {
  return OpenChecked("create", path, kCreateFlags);
}

std::optional<TFileHandle> CreateExclusiveIfFree(const std::string& path) {
  return Open("create", path, kCreateFlags, true);
}

TFileHandle OpenDirectory(const std::string& path) {
  return OpenChecked("open", path, O_RDONLY | O_DIRECTORY);
}

void RenameNoReplace(const std::string& from, const std::string& to) {
  Rename(from, to, false);
}

bool RenameIfFree(const std::string& from, const std::string& to) {
  return Rename(from, to, true);
}

void RemoveFile(const std::string& path) {
  while (SystemCalls().Unlink(path.c_str()) != 0) {
    if (errno != EINTR) {
      Fail("remove", path);
    }
  }
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return SystemCalls().Stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
