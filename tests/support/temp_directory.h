#pragma once
// A fresh directory under the system's temporary directory for one test,
// removed with everything in it when the test ends. Tests write their byte
// fixtures here so that the code under test reads real files.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A fixture file with exactly these bytes; a failed write fails the test's setup.
inline void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The directory again as new, for the next case of a table.
inline void EmptyDirectory(const std::filesystem::path& directory) {
  std::filesystem::remove_all(directory);
  std::filesystem::create_directory(directory);
}

// Every name in the directory, hidden ones too, sorted.
inline std::vector<std::string> SortedNames(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class TTempDirectory {
 public:
  TTempDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot create a temporary directory");
    }
    path = pattern;
  }
  ~TTempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TTempDirectory(const TTempDirectory&) = delete;
  TTempDirectory& operator=(const TTempDirectory&) = delete;

  const std::filesystem::path& Path() const { return path; }

  std::string WriteFile(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = path / name;
    WriteWholeFile(file, bytes);
    return file.string();
  }

 private:
  std::filesystem::path path;
};
