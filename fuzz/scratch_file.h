#pragma once
// One file in a private directory of its own, rewritten for every fuzz input,
// so the reader is driven through its real path-based interface. The
// directory is made per process, so parallel fuzzers never share a file.

#include <string>
#include <string_view>

class TScratchFile {
 public:
  TScratchFile();
  ~TScratchFile();
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  // Replaces the whole content of the file with bytes; returns its path.
  const std::string& Write(std::string_view bytes);

 private:
  std::string directory;
  std::string path;
};
