// PartsFor, RunAtOnce: plain threads, started for the one pass and joined
// after it; a pass worth sharing out takes tens of milliseconds, a thread's
// start a few microseconds.

#include "runtime/parallel_work.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Beyond four the kernel's page allocation and the memory's bandwidth gave
// these passes nothing more.
constexpr std::size_t kMostParts = 4;

std::size_t UsableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) {
    return 1;
  }
  return static_cast<std::size_t>(std::max(CPU_COUNT(&cores), 1));
}

// 0 where no test has set a count.
std::atomic<std::size_t> coresForTests{0};

}  // namespace

TCoresForTests::TCoresForTests(std::size_t cores) {
  coresForTests = std::max<std::size_t>(cores, 1);
}

TCoresForTests::~TCoresForTests() {
  coresForTests = 0;
}

std::size_t PartsFor(std::size_t size, std::size_t leastPart) {
  static const std::size_t usable = UsableCores();
  const std::size_t set = coresForTests;
  const std::size_t cores = set != 0 ? set : usable;
  const std::size_t worth = leastPart == 0 ? 1 : size / leastPart;
  return std::clamp<std::size_t>(worth, 1, std::min(kMostParts, cores));
}

void RunAtOnce(std::size_t parts, const std::function<void(std::size_t)>& work) {
  std::vector<std::exception_ptr> failures(parts);
  const auto run = [&work, &failures](std::size_t part) {
    try {
      work(part);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  // Reserved before any thread starts: a vector that failed to grow would
  // leave threads running that nothing joins.
  std::vector<std::thread> helpers;
  helpers.reserve(parts);
  std::vector<std::size_t> leftOver;
  leftOver.reserve(parts);
  for (std::size_t part = 1; part < parts; ++part) {
    try {
      helpers.emplace_back(run, part);
    } catch (const std::system_error&) {
      leftOver.push_back(part);
    }
  }
  run(0);
  for (const std::size_t part : leftOver) {
    run(part);
  }
  for (std::thread& helper : helpers) {
    helper.join();
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
}
