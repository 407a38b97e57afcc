#pragma once
// The locks that keep two hosts from sending one message twice. The state
// lock is held by every submission, so that a flush and the end of an open, or
// two flushes, never hand the same pending send to the transport at once. A
// work folder's lock is held by its open or compose for as long as its window
// runs, so that a flush leaves that folder alone. Both are flocks, released
// with the object or by the system when the process ends however it ends.

#include <optional>
#include <string>

class TFileLock {
 public:
  // Waits for the lock on the state folder's lock file.
  static TFileLock OnStateRoot(const std::string& stateRoot);
  // The lock on a work folder, or nothing while another host holds it.
  static std::optional<TFileLock> TryOnFolder(const std::string& folder);
  // The same, waiting for it: a flush holds a folder only for a moment.
  static TFileLock OnFolder(const std::string& folder);

  TFileLock(TFileLock&& other) noexcept;
  TFileLock& operator=(TFileLock&&) = delete;
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  explicit TFileLock(int descriptor) : fd(descriptor) {}
  int fd = -1;
};
