// Fixed seeds make the game's random draws repeat from run to run; each seed asked for differs.
#include "platform/engine/core/random_seed.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/engine/core/random.h"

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

// Replays and fixed-seed effects depend on these exact numbers: the generator may not drift.
TEST(RandomTest, XorShiftGivesItsKnownSequenceAndUniformBelowRejectsTheBiasedTail) {
  std::uint32_t state = 1;
  EXPECT_EQ(XorShift32(state), 270369u);
  EXPECT_EQ(XorShift32(state), 67634689u);
  EXPECT_EQ(XorShift32(state), 2647435461u);
  EXPECT_EQ(state, 2647435461u);
  EXPECT_EQ(UnitFloat(0), 0.0f);
  EXPECT_LT(UnitFloat(0xffffffffu), 1.0f);
  // Below 3, a draw at or above the largest multiple of 3 under 2^32 is thrown back.
  std::vector<std::uint32_t> script{0xffffffffu, 7u};
  std::size_t at = 0;
  auto scripted = [&] { return script[at++]; };
  EXPECT_EQ(UniformBelow(scripted, 3), 1);
  EXPECT_EQ(at, 2u);
}

}  // namespace
}  // namespace engine
