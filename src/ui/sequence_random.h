// A shuffle bag of the numbers 0 .. length - 1: each is drawn once before any is drawn again. The
// level manager picks random levels with it so that none repeats until all have been played.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

class SequenceRandom {
 public:
  // Seeded from the device's entropy source.
  SequenceRandom();
  // A fixed seed gives the same sequence of draws on every platform (headless runs, tests).
  explicit SequenceRandom(std::uint32_t seed);

  int initlength = 0;
  // The bag.
  std::vector<int> Rand;

  void InitilizeRandom(int length);
  // Refills an empty bag first. With nothing to draw (a length below 1) logs an error and returns -1.
  int getSequenceRandom();

 private:
  std::mt19937 rng_;
};
