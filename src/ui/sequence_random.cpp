#include "ui/sequence_random.h"

#include "platform/engine/core/random.h"
#include "platform/engine/core/random_seed.h"
#include "platform/engine/log/log.h"

SequenceRandom::SequenceRandom() : rng_(engine::NextRandomSeed()) {}

SequenceRandom::SequenceRandom(std::uint32_t seed) : rng_(seed) {}

void SequenceRandom::InitilizeRandom(int length) {
  initlength = length;
  Rand.clear();
  for (int i = 0; i < length; ++i) Rand.push_back(i);
}

int SequenceRandom::getSequenceRandom() {
  if (Rand.empty()) InitilizeRandom(initlength);
  if (Rand.empty()) {
    engine::Log::Error("SequenceRandom : nothing to draw, the bag length is " + std::to_string(initlength));
    return -1;
  }
  // Not a std distribution: those differ between standard libraries, and the same seed must draw the
  // same levels on the phone.
  const int index = engine::UniformBelow(rng_, static_cast<int>(Rand.size()));
  const int value = Rand[static_cast<std::size_t>(index)];
  Rand.erase(Rand.begin() + index);
  return value;
}
