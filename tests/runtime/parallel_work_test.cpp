// Work shared out among threads: every part runs once, the first on the
// calling thread, the others at the same time as it, and a part's failure
// reaches the caller only after every part has ended.

#include "runtime/parallel_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ParallelWork, EveryPartRunsOnceAndTheFirstOnTheCallingThread) {
  for (std::size_t parts = 1; parts <= 6; ++parts) {
    SCOPED_TRACE(parts);
    std::vector<std::atomic<int>> runs(parts);
    std::thread::id firstThread;
    RunAtOnce(parts, [&](std::size_t part) {
      ++runs[part];
      if (part == 0) {
        firstThread = std::this_thread::get_id();
      }
    });
    for (const std::atomic<int>& count : runs) {
      EXPECT_EQ(count, 1);
    }
    EXPECT_EQ(firstThread, std::this_thread::get_id());
  }
}

// Part 0 waits for part 1 to have started: run one after the other, the
// first could never end.
TEST(ParallelWork, ThePartsRunAtTheSameTime) {
  std::mutex lock;
  std::condition_variable changed;
  bool secondStarted = false;
  bool firstSawIt = false;
  RunAtOnce(2, [&](std::size_t part) {
    std::unique_lock<std::mutex> held(lock);
    if (part == 1) {
      secondStarted = true;
      changed.notify_all();
      return;
    }
    firstSawIt = changed.wait_for(held, std::chrono::seconds(30), [&] { return secondStarted; });
  });
  EXPECT_TRUE(firstSawIt);
}

TEST(ParallelWork, TheLowestFailingPartIsRethrownOnceAllHaveEnded) {
  // The failing parts, the calling thread's own among them in the second.
  const std::vector<std::vector<std::size_t>> failingSets = {{3, 2}, {2, 0}};
  for (const std::vector<std::size_t>& failing : failingSets) {
    std::vector<std::atomic<int>> ended(5);
    try {
      RunAtOnce(5, [&](std::size_t part) {
        ended[part] = 1;
        if (std::find(failing.begin(), failing.end(), part) != failing.end()) {
          throw std::runtime_error(std::to_string(part));
        }
      });
      ADD_FAILURE() << "no part's failure came back";
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(failure.what(), std::to_string(failing.back()));
    }
    for (const std::atomic<int>& each : ended) {
      EXPECT_EQ(each, 1);
    }
  }
}

// The other parts run while the caller does something else, here nothing of
// the pass at all, and a failure among them is told once.
TEST(ParallelWork, OtherPartsEndByJoinAndTellTheirLowestFailureOnce) {
  std::vector<std::atomic<int>> runs(4);
  TOtherParts others(4, [&](std::size_t part) {
    ++runs[part];
    if (part >= 2) {
      throw std::runtime_error(part == 2 ? "two" : "three");
    }
  });
  const std::exception_ptr failure = others.Join();
  ASSERT_TRUE(failure);
  try {
    std::rethrow_exception(failure);
  } catch (const std::runtime_error& thrown) {
    EXPECT_STREQ(thrown.what(), "two");
  }
  EXPECT_FALSE(others.Join());
  EXPECT_EQ(runs[0], 0);
  for (std::size_t part = 1; part < runs.size(); ++part) {
    EXPECT_EQ(runs[part], 1) << part;
  }
}

TEST(ParallelWork, ASmallPassIsOnePartAndALargeOneAFewAtMost) {
  EXPECT_EQ(PartsFor(0, 1 << 20), 1u);
  EXPECT_EQ(PartsFor((1 << 20) - 1, 1 << 20), 1u);
  EXPECT_EQ(PartsFor(1 << 20, 0), 1u);
  const std::size_t most = PartsFor(std::size_t{1} << 40, 1 << 20);
  EXPECT_GE(most, 1u);
  EXPECT_LE(most, 4u);
  EXPECT_LE(PartsFor(3 << 20, 1 << 20), std::min<std::size_t>(most, 3));
  {
    const TCoresForTests cores(3);
    EXPECT_EQ(PartsFor(std::size_t{1} << 40, 1 << 20), 3u);
    EXPECT_EQ(PartsFor(2 << 20, 1 << 20), 2u);
  }
  EXPECT_EQ(PartsFor(std::size_t{1} << 40, 1 << 20), most);
}

}  // namespace
