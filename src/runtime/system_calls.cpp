// The real POSIX calls behind the replaceable table, and the installed table.
// Only the calls themselves live here; retries and checks belong to the
// checked layer above.

#include "runtime/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace {

TSystemCalls*& Installed() {
  static TSystemCalls real;
  static TSystemCalls* current = &real;
  return current;
}

}  // namespace

int TSystemCalls::OpenAt(int directory, const char* path, int flags, mode_t mode) {
  return ::openat(directory, path, flags, mode);
}

ssize_t TSystemCalls::Read(int fd, void* buffer, size_t size) {
  return ::read(fd, buffer, size);
}

ssize_t TSystemCalls::Write(int fd, const void* buffer, size_t size) {
  return ::write(fd, buffer, size);
}

int TSystemCalls::Close(int fd) {
  return ::close(fd);
}

int TSystemCalls::FStat(int fd, struct stat* info) {
  return ::fstat(fd, info);
}

int TSystemCalls::Stat(const char* path, struct stat* info) {
  return ::stat(path, info);
}

int TSystemCalls::FDataSync(int fd) {
  return ::fdatasync(fd);
}

int TSystemCalls::FSync(int fd) {
  return ::fsync(fd);
}

int TSystemCalls::StartWriteBack(int fd) {
  return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int TSystemCalls::RenameNoReplaceAt(int directory, const char* from, const char* to) {
  if (::renameat2(directory, from, directory, to, RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return -1;
  }
  // File systems without RENAME_NOREPLACE: link() refuses an existing target
  // just the same. Once the link stands the file is in place, so a failing
  // unlink of the old name only leaves a second name behind.
  if (::linkat(directory, from, directory, to, 0) != 0) {
    return -1;
  }
  ::unlinkat(directory, from, 0);
  return 0;
}

int TSystemCalls::UnlinkAt(int directory, const char* path) {
  return ::unlinkat(directory, path, 0);
}

TSystemCalls& SystemCalls() {
  return *Installed();
}

TScopedSystemCalls::TScopedSystemCalls(TSystemCalls& calls) : previous(Installed()) {
  Installed() = &calls;
}

TScopedSystemCalls::~TScopedSystemCalls() {
  Installed() = previous;
}
