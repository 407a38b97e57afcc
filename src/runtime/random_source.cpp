// Clock-seeded random numbers. Until Randomize is called the sequence is the
// engine's fixed default one, as with the run-time library's unseeded state.

#include "runtime/random_source.h"

#include <time.h>

void TRandom::Randomize() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Both parts go into the seed: two starts within one second still differ.
  std::seed_seq seed{static_cast<unsigned>(now.tv_sec), static_cast<unsigned>(now.tv_nsec),
                     static_cast<unsigned>(static_cast<unsigned long long>(now.tv_sec) >> 32)};
  engine.seed(seed);
}

int TRandom::Random(int range) {
  // The run-time library answers 0 for an empty range rather than failing.
  if (range <= 1) {
    return 0;
  }
  return std::uniform_int_distribution<int>(0, range - 1)(engine);
}
