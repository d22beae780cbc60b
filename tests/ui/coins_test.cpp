/*
 * Checks coin bursts by letting short spans of world time pass and then reading back pool slots,
 * positions and counts. Tests of the generator call MakeGenerator first, then Generate, then step
 * past the delays they care about. Two tests drive a single coin directly, without a generator. A
 * slot counts as flying while its coin's object is active, so the checks follow the pool's own way
 * of marking a slot free.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/coins_generator.h"
#include "ui/move_coins.h"
#include "ui_test_fixture.h"

namespace {

using engine::Vec3;

class CoinsTest : public UiSceneTest {
 protected:
  engine::GameObject& counter = world.CreateObject("Counter");
  CoinsGenerator* generator = nullptr;

  CoinsTest() { counter.transform().SetPosition({100, 200, 0}); }

  // Fields are set while the object is inactive, and the closing step lets the generator start and
  // fill its slots. The fixed seed keeps coin placement the same from run to run, and a null curve
  // leaves the coin's own behavior in place.
  void MakeGenerator(int pool, std::function<float(float)> curve = nullptr) {
    engine::GameObject& o = world.CreateObject("Generator");
    o.SetActive(false);
    generator = &o.AddComponent<CoinsGenerator>();
    generator->endingPosition = &counter;
    generator->poolingArray.resize(static_cast<std::size_t>(pool));
    generator->InitDelay = 0.1f;
    generator->waitInGenerate = 0.05f;
    generator->SetSeed(7);
    generator->coinsPrefab = {.name = "Coin", .build = [curve](engine::GameObject& root) {
                                MoveCoins& m = root.AddComponent<MoveCoins>();
                                m.speed = 2;
                                m.Delay = 0.1f;
                                if (curve) m.behavior = curve;
                              }};
    o.SetActive(true);
    world.Step(1.0f / 60);
  }
  int Flying() {
    return static_cast<int>(std::count_if(generator->poolingArray.begin(), generator->poolingArray.end(),
                                          [](auto& c) { return c && c->gameObject().activeSelf(); }));
  }
};

TEST_F(CoinsTest, ThePoolIsMadeOnceAndHidden) {
  MakeGenerator(4);
  for (auto& coin : generator->poolingArray) {
    ASSERT_TRUE(coin);
    EXPECT_FALSE(coin->gameObject().activeSelf());
    EXPECT_EQ(coin->transform().parent(), &generator->transform());
  }
  // Counted after the pool is filled, so any growth would come from the burst.
  const std::size_t objects = world.objectCount();
  generator->Generate(3);
  Step(3.0f);
  EXPECT_EQ(world.objectCount(), objects);  // a burst creates nothing
}

TEST_F(CoinsTest, TwoGigabytesSkipTheBurstAndMoreRunIt) {
  MakeGenerator(4);
  // The limit itself belongs to the skipping side: 2.0 releases nothing, 2.1 releases all three
  // coins.
  GameManager::RamSize = 2.0f;
  generator->Generate(3);
  Step(1.0f);
  EXPECT_EQ(generator->released(), 0);
  EXPECT_EQ(Flying(), 0);
  GameManager::RamSize = 2.1f;
  generator->Generate(3);
  // Long enough for the 0.1 s start delay and the 0.05 s gaps between three coins, yet short
  // enough that none has landed.
  Step(0.3f);
  EXPECT_EQ(generator->released(), 3);
  EXPECT_EQ(Flying(), 3);
  // Each coin flies into the counter, shrinks and frees its slot.
  Step(2.0f);
  EXPECT_EQ(Flying(), 0);
  for (auto& coin : generator->poolingArray) {
    // Three of the four coins were sent out; the unused one never flew, so its position says
    // nothing.
    if (coin->startMove) {
      EXPECT_NEAR(coin->transform().position().x, 100.0f, 1e-3f);
    }
  }
}

TEST_F(CoinsTest, ABurstLargerThanThePoolIsCutShortAndMinusOneRepeatsTheSize) {
  MakeGenerator(3);
  generator->Generate(8);
  Step(1.0f);
  EXPECT_EQ(generator->released(), 3);
  EXPECT_EQ(Flying(), 3);
  Step(2.0f);
  EXPECT_EQ(Flying(), 0);
  EXPECT_EQ(generator->released(), 3);  // the rest was dropped, not queued

  generator->Generate(2);
  Step(3.0f);
  EXPECT_EQ(generator->released(), 2);
  generator->Generate(-1);
  Step(0.5f);
  EXPECT_EQ(generator->totalNumOfCoins, 2);
  EXPECT_EQ(generator->released(), 2);
}

TEST_F(CoinsTest, CoinsArePlacedInsideTheSquare) {
  MakeGenerator(6);
  generator->randomDifference = 5;
  for (auto& coin : generator->poolingArray) coin->Delay = 10;  // they wait where they were placed
  generator->Generate(6);
  // The 0.1 s delay and six gaps of 0.05 s come to 0.4 s, so all six coins are out by now, still
  // waiting out their 10 s delay.
  Step(0.45f);
  for (auto& coin : generator->poolingArray) {
    ASSERT_TRUE(coin->gameObject().activeSelf());
    const Vec3 p = coin->transform().localPosition();
    EXPECT_LE(std::fabs(p.x), 5.0f);
    EXPECT_LE(std::fabs(p.y), 5.0f);
    EXPECT_EQ(p.z, 0.0f);
  }
}

TEST_F(CoinsTest, ACoinWithoutTargetStaysPutAndReturnsToThePool) {
  engine::GameObject& o = world.CreateObject("Coin");
  MoveCoins& coin = o.AddComponent<MoveCoins>();
  coin.speed = 2;
  coin.Delay = 0.1f;
  coin.Move({3, 4, 0});
  Step(0.05f);
  EXPECT_LT(o.transform().localScale().x, 1.0f);  // popping in
  Step(0.3f);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.0f);
  Step(0.5f);
  EXPECT_EQ(o.transform().position(), Vec3(3, 4, 0));
  // About 1.45 s have passed in all. Even with no target the coin ends its run, marked as moved
  // and deactivated, so its slot would not stay taken.
  Step(0.6f);
  EXPECT_TRUE(coin.startMove);
  EXPECT_FALSE(o.activeSelf());
}

TEST_F(CoinsTest, AnOvershootingCurveCarriesTheCoinPastTheCounterAndBack) {
  engine::GameObject& o = world.CreateObject("Coin");
  MoveCoins& coin = o.AddComponent<MoveCoins>();
  coin.speed = 1;
  coin.Delay = 0;
  coin.target = &counter;
  coin.behavior = [](float t) { return engine::EaseValue(engine::Ease::OutBack, t); };
  coin.Move({0, 0, 0});
  float furthest = 0;
  for (int i = 0; i < 90; ++i) {
    world.Step(1.0f / 60);
    furthest = std::max(furthest, o.transform().position().x);
  }
  // The path runs from x = 0 to 100, so passing 105 means the curve rose above 1.05 and was not
  // clamped at 1.
  EXPECT_GT(furthest, 105.0f);
  EXPECT_NEAR(o.transform().position().x, 100.0f, 1e-3f);
}

TEST_F(CoinsTest, AStoppedCoinGoesBackToThePool) {
  MakeGenerator(2);
  generator->Generate(2);
  Step(0.3f);
  ASSERT_EQ(Flying(), 2);
  // No step follows: disabling the component must free the slot at once, not on the next frame.
  generator->poolingArray[0]->SetEnabled(false);
  EXPECT_EQ(Flying(), 1);
}

}  // namespace
