#pragma once
// Checked file operations over SystemCalls(). Every failure raises EInOutError
// naming the operation and the path; nothing here returns an error code. A
// TFileHandle closes its descriptor on destruction (unchecked, for unwinding);
// Close() is the checked close that a writer must call.

#include <optional>
#include <string>
#include <string_view>

class TFileHandle {
 public:
  TFileHandle() = default;
  TFileHandle(int fd, std::string path) : fd(fd), path(std::move(path)) {}
  TFileHandle(TFileHandle&& other) noexcept;
  TFileHandle& operator=(TFileHandle&& other) noexcept;
  ~TFileHandle();

  bool IsOpen() const { return fd >= 0; }
  int Descriptor() const { return fd; }
  const std::string& Path() const { return path; }

  // Reads up to size bytes; 0 only at the end of the file. Retries EINTR.
  size_t ReadSome(char* buffer, size_t size);
  // Writes all of data, looping over short writes.
  void WriteAll(std::string_view data);
  void SyncData();
  void Sync();
  void StartWriteBack();
  long long Size();
  void Close();

 private:
  int fd = -1;
  std::string path;
};

TFileHandle OpenForReading(const std::string& path);
// Creates a new file; fails if the name exists, also as a link (O_EXCL|O_NOFOLLOW).
TFileHandle CreateExclusive(const std::string& path);
// The same, but a name that is taken gives no handle instead of an error.
std::optional<TFileHandle> CreateExclusiveIfFree(const std::string& path);
TFileHandle OpenDirectory(const std::string& path);
void RenameNoReplace(const std::string& from, const std::string& to);
// The same, but a target that is taken gives false instead of an error.
bool RenameIfFree(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);

// A regular file, symbolic links followed; directories, FIFOs and devices do not count.
bool FileExists(const std::string& path);
