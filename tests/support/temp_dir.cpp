// Scratch directories and whole-file reads for the tests.

#include "support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

// Gives a test a uniquely named directory that lives as long as its object, and moves file
// contents in and out as raw bytes.
TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so pattern must be a writable string and holds the
  // real name only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a scratch directory");
  }
  path = pattern;
}

TTempDir::~TTempDir() {
  // With an error code, a failed removal does not throw out of the destructor, which would end the
  // test run.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string TTempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::filesystem::path file = path / name;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
