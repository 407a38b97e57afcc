#pragma once
// The raw POSIX file calls, behind one replaceable table. Production code always
// runs the real calls; tests install a TSystemCalls that fails a chosen call,
// the way storage engines inject faults below their checked layer. Each call
// keeps the POSIX contract: -1 with errno set on failure.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

class TSystemCalls {
 public:
  virtual ~TSystemCalls() = default;
  // Names are looked up in the directory descriptor, or from the working
  // directory for AT_FDCWD.
  virtual int OpenAt(int directory, const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, size_t size);
  virtual ssize_t Write(int fd, const void* buffer, size_t size);
  virtual int Close(int fd);
  virtual int FStat(int fd, struct stat* info);
  virtual int Stat(const char* path, struct stat* info);
  virtual int FDataSync(int fd);
  virtual int FSync(int fd);
  // Starts the write-back of a file's pages without waiting for it.
  virtual int StartWriteBack(int fd);
  // Renames within the directory without ever replacing an existing target
  // (EEXIST if there is one).
  virtual int RenameNoReplaceAt(int directory, const char* from, const char* to);
  virtual int UnlinkAt(int directory, const char* path);
};

// The table in force; the real calls unless a test has installed another.
TSystemCalls& SystemCalls();

// Installs a table for the lifetime of this object (tests only).
class TScopedSystemCalls {
 public:
  explicit TScopedSystemCalls(TSystemCalls& calls);
  ~TScopedSystemCalls();
  TScopedSystemCalls(const TScopedSystemCalls&) = delete;
  TScopedSystemCalls& operator=(const TScopedSystemCalls&) = delete;

 private:
  TSystemCalls* previous;
};
