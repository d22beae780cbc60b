#include "ui/sequence_random.h"

#include "platform/engine/core/random_seed.h"
#include "platform/engine/log/log.h"

namespace {

// Uniform in [0, n) by rejection on the raw generator output: std distributions differ between
// standard libraries, which would make the same seed draw different levels on the phone.
int UniformBelow(std::mt19937& rng, int n) {
  const auto range = static_cast<std::uint64_t>(n);
  const std::uint64_t limit = (std::uint64_t{1} << 32) / range * range;
  std::uint64_t r;
  do {
    r = rng();
  } while (r >= limit);
  return static_cast<int>(r % range);
}

}  // namespace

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
  const int index = UniformBelow(rng_, static_cast<int>(Rand.size()));
  const int value = Rand[static_cast<std::size_t>(index)];
  Rand.erase(Rand.begin() + index);
  return value;
}
