#pragma once
// The run-time library's random numbers: seeded from the clock on request.

#include <random>

class TRandom {
 public:
  void Randomize();
  // A whole number drawn uniformly from 0 to range - 1; 0 when range is 1 or less.
  int Random(int range);

 private:
  std::mt19937 engine;
};
