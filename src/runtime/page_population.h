#pragma once
// A large buffer's pages made present before it is written: a body of
// hundreds of megabytes otherwise takes a page fault for each 4 KB as it is
// written, and the faults cost more than reading the file did. Only a
// request: a kernel without it, or without the memory at hand, leaves the
// pages to be faulted in as before. Making a page present never changes
// what it holds, so it may go on while the buffer is being written.

#include <cstddef>
#include <optional>

#include "runtime/parallel_work.h"

// The whole pages inside the size bytes at data made present in parts, the
// first by the calling thread before the constructor returns, the others by
// threads of their own meanwhile: a caller that fills the buffer from its
// start finds the parts after the first ready, or nearly, when it gets there.
class TPagesMadePresent {
 public:
  TPagesMadePresent(char* data, std::size_t size);
  ~TPagesMadePresent() { Wait(); }
  TPagesMadePresent(const TPagesMadePresent&) = delete;
  TPagesMadePresent& operator=(const TPagesMadePresent&) = delete;

  // Returns once every part is present; before the buffer is freed or moved.
  void Wait();

 private:
  std::optional<TOtherParts> others;
};

// Makes the whole pages inside the size bytes at data present and writable,
// and returns once they are.
void PopulatePages(char* data, std::size_t size);
