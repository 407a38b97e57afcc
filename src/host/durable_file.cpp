// Durable replacement of one file in a folder, over the run-time layer's
// checked file calls.

#include "host/durable_file.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>

#include "runtime/file_handle.h"

void WriteFileDurably(const std::string& folder, const std::string& name, std::string_view bytes) {
  TDirectory directory(folder);
  const std::string temporary = "." + name + ".new";
  directory.TryRemove(temporary);
  TFileHandle file = directory.CreateExclusive(temporary);
  file.WriteAll(bytes);
  file.Sync();
  file.Close();
  if (::rename(directory.PathOf(temporary).c_str(), directory.PathOf(name).c_str()) != 0) {
    const int error = errno;
    directory.TryRemove(temporary);
    throw EInOutError(TFileAction::Rename, directory.PathOf(temporary), error,
                      directory.PathOf(name));
  }
  directory.Sync();
}

std::string ReadWholeFile(const std::string& path) {
  return ReadWholeFile(OpenForReading(path));
}

std::string ReadWholeFile(TFileHandle file) {
  std::string bytes;
  // Read at once into room for all of it: a long message would otherwise be copied as it grows.
  const long long size = file.Size();
  bytes.reserve(static_cast<std::size_t>(std::max(size, 0LL)) + 1);
  char buffer[64 * 1024];
  for (;;) {
    const std::size_t got = file.ReadSome(buffer, sizeof buffer);
    if (got == 0) {
      return bytes;
    }
    bytes.append(buffer, got);
  }
}
