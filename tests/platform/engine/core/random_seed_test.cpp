// Fixed seeds make the game's random draws repeat from run to run; each seed asked for differs.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/engine/core/random_seed.h"

namespace engine {
namespace {

TEST(RandomSeedTest, AFixedBaseGivesTheSameDistinctSeedsInTheSameOrder) {
  auto draw = [](std::uint32_t base) {
    FixRandomSeeds(base);
    std::vector<std::uint32_t> seeds;
    for (int i = 0; i < 16; ++i) seeds.push_back(NextRandomSeed());
    return seeds;
  };
  const std::vector<std::uint32_t> a = draw(1);
  EXPECT_EQ(a, draw(1));
  EXPECT_NE(a, draw(2));
  EXPECT_EQ(std::set<std::uint32_t>(a.begin(), a.end()).size(), a.size());
  UnfixRandomSeeds();
}

}  // namespace
}  // namespace engine
