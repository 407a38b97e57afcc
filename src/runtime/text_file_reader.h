#pragma once
// A text file read the run-time library's way: buffered, checked, and ended
// by the byte 26 (Ctrl-Z) exactly as by the physical end, for every read.
// Lines end at CR; a LF straight after that CR is skipped; a lone LF is an
// ordinary character. A line read at the end of the file is empty.

#include <cstddef>
#include <string>

#include "runtime/file_handle.h"
#include "runtime/page_population.h"

class TTextFileReader {
 public:
  // Lines are read through a buffer of this size; ReadToEnd reads the rest
  // of the file straight into its result instead.
  static constexpr size_t BufferSize = 64 * 1024;

  // Raises EInOutError when the file cannot be opened; so does every read.
  explicit TTextFileReader(const std::string& path);
  // Reads a file that is open already, from where it stands.
  explicit TTextFileReader(TFileHandle file);

  const std::string& Path() const { return file.Path(); }
  long long Size() { return file.Size(); }

  bool Eof();
  // The bytes up to the next CR (or the end), without the line end.
  std::string ReadLine();
  // Every remaining byte up to the end or the first byte 26, unchanged.
  // room: spare capacity allocated with the text, for a caller that goes on
  // to grow it in place.
  std::string ReadToEnd(std::size_t room = 0);
  void Close();

 private:
  bool Fill();
  // Reads the file from where the buffer ended straight into text, whose
  // pages present is making present.
  void AppendRestOfFile(std::string& text, TPagesMadePresent& present);

  TFileHandle file;
  std::string buffer;
  size_t position = 0;
  long long bytesRead = 0;
  bool endSeen = false;
};
