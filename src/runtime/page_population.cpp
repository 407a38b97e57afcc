// TPagesMadePresent: madvise(MADV_POPULATE_WRITE) on the buffer's whole pages,
// shared out among cores, since one thread's faults are bound by the kernel's
// allocating and clearing of each page. The kernel's huge pages were tried for
// the same end and left: on a virtual machine that hands freed memory back to
// its host, a fresh process finds them cold, and faulting them in took longer
// than the small pages' faults.

#include "runtime/page_population.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

// Below this a part's thread costs more than it saves.
constexpr std::size_t kLeastPart = std::size_t{32} << 20;

void Populate(std::uintptr_t first, std::size_t size) {
  // A refusal leaves the pages to the faults, which is all it can change.
  madvise(reinterpret_cast<void*>(first), size, MADV_POPULATE_WRITE);
}

}  // namespace

TPagesMadePresent::TPagesMadePresent(char* data, std::size_t size) {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t end = (start + size) & ~(page - 1);
  if (end <= first) {
    return;
  }
  const std::size_t whole = end - first;
  const std::size_t parts = PartsFor(whole, kLeastPart);
  const std::size_t part = (whole / parts + page - 1) & ~(page - 1);
  const auto populatePart = [first, whole, part](std::size_t index) {
    const std::size_t offset = index * part;
    Populate(first + offset, std::min(part, whole - offset));
  };
  // Parts rounded up to whole pages may cover the buffer in fewer of them.
  others.emplace((whole + part - 1) / part, populatePart);
  populatePart(0);
}

void TPagesMadePresent::Wait() {
  if (others) {
    // Populate throws nothing.
    others->Join();
  }
}

void PopulatePages(char* data, std::size_t size) {
  TPagesMadePresent(data, size).Wait();
}
