#pragma once
// Work on a large buffer shared out among the processor's cores: one core's
// pass over hundreds of megabytes is bound by what it can fetch and the
// kernel's faults, and several cores together take a fraction of its time.
// For the few passes of an open that read the whole body.

#include <cstddef>
#include <functional>

// How many parts a pass over size bytes is worth: one per leastPart bytes, at
// least one, at most kMostParts and the cores this process may run on.
std::size_t PartsFor(std::size_t size, std::size_t leastPart);

// For tests: PartsFor counts with this many cores while the object lives,
// whatever the machine has, so that every way of cutting a pass is tried.
class TCoresForTests {
 public:
  explicit TCoresForTests(std::size_t cores);
  ~TCoresForTests();
  TCoresForTests(const TCoresForTests&) = delete;
  TCoresForTests& operator=(const TCoresForTests&) = delete;
};

// Runs work(part) for every part in [0, parts) at once, part 0 on the calling
// thread, and returns when all have ended. A part that throws has its
// exception rethrown here, the lowest part's first; a thread the system
// refuses leaves its part to the calling thread.
void RunAtOnce(std::size_t parts, const std::function<void(std::size_t)>& work);
