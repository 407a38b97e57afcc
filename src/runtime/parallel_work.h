#pragma once
// Work on a large buffer shared out among the processor's cores: one core's
// pass over hundreds of megabytes is bound by what it can fetch and the
// kernel's faults, and several cores together take a fraction of its time.
// For the few passes of an open that read the whole body.

#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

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

// The parts after the first of a pass, each on a thread of its own from the
// constructor on, while the caller runs part 0 itself. A thread the system
// refuses leaves its part to the caller, in Join.
class TOtherParts {
 public:
  TOtherParts(std::size_t parts, std::function<void(std::size_t)> partWork);
  ~TOtherParts() { Join(); }
  TOtherParts(const TOtherParts&) = delete;
  TOtherParts& operator=(const TOtherParts&) = delete;

  // Runs the refused parts, then waits for the others; returns the lowest
  // failed part's exception, or none. Once the parts have ended, it returns
  // none at once.
  std::exception_ptr Join();

 private:
  void Run(std::size_t part);

  std::function<void(std::size_t)> work;
  std::vector<std::exception_ptr> failures;
  std::vector<std::thread> helpers;
  std::vector<std::size_t> refused;
};

// Runs work(part) for every part in [0, parts) at once, part 0 on the calling
// thread, and returns when all have ended. A part that throws has its
// exception rethrown here, the lowest part's first; a thread the system
// refuses leaves its part to the calling thread.
void RunAtOnce(std::size_t parts, const std::function<void(std::size_t)>& work);
