// The scratch file is written with the standard library, not the project's
// file layer, so a fault in that layer shows in the reader under test and is
// never hidden by a matching fault on the writing side.

#include "scratch_file.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

TScratchFile::TScratchFile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create the fuzz scratch directory " + pattern);
  }
  directory = pattern;
  path = directory + "/message.vtmsg";
}

TScratchFile::~TScratchFile() {
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

const std::string& TScratchFile::Write(std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    throw std::runtime_error("cannot write the fuzz scratch file " + path);
  }
  return path;
}
