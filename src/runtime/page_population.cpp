// PopulatePages: madvise(MADV_POPULATE_WRITE) on the buffer's whole pages. The
// kernel's huge pages were tried for the same end and left: on a virtual
// machine that hands freed memory back to its host, a fresh process finds
// them cold, and faulting them in took longer than the small pages' faults.

#include "runtime/page_population.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void PopulatePages(char* data, std::size_t size) {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t end = (start + size) & ~(page - 1);
  if (end <= first) {
    return;
  }
  // A refusal leaves the pages to the faults, which is all it can change.
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}
