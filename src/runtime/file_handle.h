#pragma once
// Checked file operations over SystemCalls(). Every failure raises EInOutError
// naming the operation and the path; nothing here returns an error code. A
// TFileHandle closes its descriptor on destruction (unchecked, for unwinding);
// Close() is the checked close that a writer must call.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/byte_sink.h"
#include "runtime/errors.h"

class TFileHandle : public TByteSink {
 public:
  TFileHandle() = default;
  TFileHandle(int descriptor, std::string filePath) : fd(descriptor), path(std::move(filePath)) {}
  // A handle of a file that exists but could not be opened: its first read
  // raises the open's error, so that the error is shown where the file is read.
  static TFileHandle Unopened(std::string path, int errorCode);
  TFileHandle(TFileHandle&& other) noexcept;
  TFileHandle& operator=(TFileHandle&& other) noexcept;
  ~TFileHandle() override;

  bool IsOpen() const { return fd >= 0; }
  int Descriptor() const { return fd; }
  const std::string& Path() const { return path; }

  // Reads up to size bytes; 0 only at the end of the file. Retries EINTR.
  size_t ReadSome(char* buffer, size_t size);
  // Writes all of data, looping over short writes.
  void WriteAll(std::string_view data) override;
  void SyncData();
  void Sync();
  void StartWriteBack();
  long long Size();
  void Close();

 private:
  // Raises the open's error for an Unopened handle.
  void CheckOpened() const;

  int fd = -1;
  int openError = 0;
  std::string path;
};

TFileHandle OpenForReading(const std::string& path);

// Opens the file for reading once and decides on what was opened: no handle
// when the path names no existing regular file (missing, a dangling link, a
// path through a non-directory, a directory, FIFO or device). Never blocks on
// a FIFO and never takes a terminal. An existing regular file that cannot be
// opened gives an Unopened handle.
std::optional<TFileHandle> OpenRegularFile(const std::string& path);

// A directory held open: every name below is looked up in the very directory
// that is flushed, whatever happens to its path meanwhile. Paths in errors are
// the directory's path, "/" and the name.
class TDirectory {
 public:
  explicit TDirectory(std::string path);

  const std::string& Path() const { return handle.Path(); }
  std::string PathOf(std::string_view name) const;
  // The longest file name the directory takes.
  long NameMax() const;

  // Creates a new file; fails if the name exists, also as a link (O_EXCL|O_NOFOLLOW).
  TFileHandle CreateExclusive(const std::string& name);
  // The same, but a name that is taken gives no handle instead of an error.
  std::optional<TFileHandle> CreateExclusiveIfFree(const std::string& name);
  // Renames without ever replacing; a target that is taken gives false.
  bool RenameIfFree(const std::string& from, const std::string& to);
  void RenameNoReplace(const std::string& from, const std::string& to);
  // Never raises, so that unwinding can use it; false when the system refused.
  bool TryRemove(const std::string& name) noexcept;
  void Sync();

 private:
  TFileHandle handle;
};
