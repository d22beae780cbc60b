/*
 * Hands out seeds from the system's random device or, once a base is fixed, by mixing a 64-bit
 * counter kept in one shared state.
 */
#include "platform/engine/core/random_seed.h"

#include <random>

namespace engine {
namespace {

struct SeedState {
  bool fixed = false;
  std::uint64_t next = 0;
};

SeedState& State() {
  static SeedState state;
  return state;
}

// One step of SplitMix64: neighbouring counters give unrelated seeds.
std::uint32_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return static_cast<std::uint32_t>((x ^ (x >> 31)) >> 16);
}

}  // namespace

std::uint32_t NextRandomSeed() {
  SeedState& s = State();
  if (!s.fixed) return std::random_device{}();
  return Mix(s.next++);
}

void FixRandomSeeds(std::uint32_t base) {
  // With the base in the high half, base 1 counts from 4294967296, clear of base 0's first 2^32
  // seeds.
  State() = {true, static_cast<std::uint64_t>(base) << 32};
}

void UnfixRandomSeeds() {
  State().fixed = false;
}

}  // namespace engine
