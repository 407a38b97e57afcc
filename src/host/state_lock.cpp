// flocks on the state folder's lock file and on work folders themselves.

#include "host/state_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/host_error.h"

namespace {

// Takes exclusive flocks and ties each to an object that holds the open descriptor, so the lock
// lasts as long as the object. Opening refuses a symbolic link as the last part of the path, and
// closes the descriptor on exec so that a started program does not keep the lock. Two of the
// factories wait for the lock; the third gives up at once when it is taken.
int OpenOrRaise(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    throw EHostFailure("cannot open the lock " + path + ": " + std::strerror(errno));
  }
  return fd;
}

// flock, retried when a signal interrupts it; false when it would wait and may not.
bool Lock(int fd, int operation, const std::string& path) {
  while (::flock(fd, operation) != 0) {
    if (errno == EWOULDBLOCK) {
      return false;
    }
    if (errno != EINTR) {
      // The error is saved because close may change errno. No TFileLock owns the descriptor yet,
      // so it has to be closed here.
      const int error = errno;
      ::close(fd);
      throw EHostFailure("cannot lock " + path + ": " + std::strerror(error));
    }
  }
  return true;
}

}  // namespace

TFileLock TFileLock::OnStateRoot(const std::string& stateRoot) {
  const std::string path = stateRoot + "/lock";
  const int fd = OpenOrRaise(path, O_RDWR | O_CREAT);
  // Without LOCK_NB the call waits for its turn, so the result needs no check.
  Lock(fd, LOCK_EX, path);
  return TFileLock(fd);
}

std::optional<TFileLock> TFileLock::TryOnFolder(const std::string& folder) {
  const int fd = OpenOrRaise(folder, O_RDONLY | O_DIRECTORY);
  // An empty result means that another open descriptor holds the lock, possibly one in this same
  // process; other failures raise.
  if (!Lock(fd, LOCK_EX | LOCK_NB, folder)) {
    ::close(fd);
    return std::nullopt;
  }
  return TFileLock(fd);
}

TFileLock TFileLock::OnFolder(const std::string& folder) {
  const int fd = OpenOrRaise(folder, O_RDONLY | O_DIRECTORY);
  Lock(fd, LOCK_EX, folder);
  return TFileLock(fd);
}

TFileLock::TFileLock(TFileLock&& other) noexcept : fd(other.fd) {
  // The moved-from object must give up the descriptor, or its destructor would close it and
  // release the lock early.
  other.fd = -1;
}

TFileLock::~TFileLock() {
  if (fd >= 0) {
    ::close(fd);
  }
}
