// PartsFor, TOtherParts, RunAtOnce: plain threads, started for the one pass and joined
// after it; a pass worth sharing out takes tens of milliseconds, a thread's
// start a few microseconds.

#include "runtime/parallel_work.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <utility>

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

TOtherParts::TOtherParts(std::size_t parts, std::function<void(std::size_t)> partWork)
    : work(std::move(partWork)), failures(parts) {
  // Reserved before any thread starts: a vector that failed to grow would
  // leave threads running that nothing joins.
  helpers.reserve(parts);
  refused.reserve(parts);
  for (std::size_t part = 1; part < parts; ++part) {
    try {
      helpers.emplace_back(&TOtherParts::Run, this, part);
    } catch (const std::system_error&) {
      refused.push_back(part);
    }
  }
}

void TOtherParts::Run(std::size_t part) {
  try {
    work(part);
  } catch (...) {
    failures[part] = std::current_exception();
  }
}

std::exception_ptr TOtherParts::Join() {
  for (const std::size_t part : refused) {
    Run(part);
  }
  refused.clear();
  for (std::thread& helper : helpers) {
    helper.join();
  }
  helpers.clear();
  std::exception_ptr lowest;
  for (std::exception_ptr& failure : failures) {
    if (!lowest) {
      lowest = failure;
    }
    failure = nullptr;
  }
  return lowest;
}

void RunAtOnce(std::size_t parts, const std::function<void(std::size_t)>& work) {
  TOtherParts others(parts, work);
  std::exception_ptr failure;
  try {
    work(0);
  } catch (...) {
    failure = std::current_exception();
  }
  // Joined before part 0's failure goes up: no part may outlive the pass.
  const std::exception_ptr othersFailure = others.Join();
  if (!failure) {
    failure = othersFailure;
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}
