/*
 * Checks a bag that hands out the numbers 0 to length-1 in random order, each once per round. The
 * numbers left are visible in Rand, which runs empty after the last draw and is refilled by the
 * next one. A draw without a positive length gives -1.
 */
#include "ui/sequence_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "platform/engine/log/log.h"

namespace {

TEST(SequenceRandom, EveryBagHoldsEachNumberExactlyOnce) {
  for (int length : {1, 2, 5, 13}) {
    SCOPED_TRACE(length);
    SequenceRandom bag(1234u + static_cast<unsigned>(length));
    bag.InitilizeRandom(length);
    std::vector<int> all(static_cast<std::size_t>(length));
    std::iota(all.begin(), all.end(), 0);
    for (int round = 0; round < 20; ++round) {
      std::vector<int> drawn;
      for (int i = 0; i < length; ++i) drawn.push_back(bag.getSequenceRandom());
      EXPECT_TRUE(bag.Rand.empty());
      std::sort(drawn.begin(), drawn.end());
      EXPECT_EQ(drawn, all) << "round " << round;
    }
  }
}

TEST(SequenceRandom, OrderVariesAndTheSameSeedRepeatsIt) {
  SequenceRandom a(7), b(7);
  a.InitilizeRandom(5);
  b.InitilizeRandom(5);
  std::set<std::vector<int>> orders;
  for (int round = 0; round < 30; ++round) {
    std::vector<int> fromA, fromB;
    for (int i = 0; i < 5; ++i)
      fromA.push_back(a.getSequenceRandom()), fromB.push_back(b.getSequenceRandom());
    EXPECT_EQ(fromA, fromB);
    orders.insert(fromA);
  }
  // Five numbers have 120 possible orders, so 30 shuffled rounds easily give more than 10. The
  // fixed seed keeps the result the same on every run.
  EXPECT_GT(orders.size(), 10u) << "draws should be shuffled, not a fixed order";
}

TEST(SequenceRandom, ReinitialisingRefillsAtOnce) {
  SequenceRandom bag(3);
  bag.InitilizeRandom(3);
  bag.getSequenceRandom();
  bag.InitilizeRandom(4);
  // The two numbers left from the old bag are dropped. The refill is in ascending order, so the
  // randomness lies in the drawing.
  EXPECT_EQ(bag.Rand, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(bag.initlength, 4);
}

TEST(SequenceRandom, NothingToDrawIsAnErrorNotACrash) {
  for (int length : {0, -3}) {
    engine::ScopedLogCapture log;
    SequenceRandom bag(1);
    bag.InitilizeRandom(length);
    EXPECT_EQ(bag.getSequenceRandom(), -1);
    EXPECT_TRUE(log.Contains("SequenceRandom : nothing to draw"));
  }
  SequenceRandom never(1);  // never initialised
  engine::ScopedLogCapture log;
  EXPECT_EQ(never.getSequenceRandom(), -1);
}

}  // namespace
