/*
 * Fills a fixed pool with inactive coins at start, then releases them one at a time from a
 * routine. Generate sets the burst size and starts Release, which looks for an inactive coin,
 * activates it, aims it and sends it off. The slots, burst size and released count are shared by
 * all bursts of this generator.
 */
#include "ui/coins_generator.h"

#include <cmath>
#include <limits>

#include "game/game_manager.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

// A bad template ends the loop at the first failure; the slots left null are skipped by Release.
void CoinsGenerator::OnStart() {
  for (auto& slot : poolingArray) {
    if (!coinsPrefab.build) {
      engine::Log::Error("CoinsGenerator: no coin template, the coin burst stays empty");
      break;
    }
    engine::GameObject& coin = world().Instantiate(coinsPrefab, &transform());
    MoveCoins* mover = coin.GetComponent<MoveCoins>();
    if (!mover) {
      engine::Log::Error("CoinsGenerator: the coin template \"" + coinsPrefab.name + "\" has no MoveCoins");
      world().Destroy(coin);
      break;
    }
    coin.SetActive(false);
    slot = mover;
  }
}

void CoinsGenerator::Generate(int Coins) {
  // Phones with 2 GB or less skip the effect entirely.
  if (GameManager::Ram() <= 2.0f) return;
  if (Coins != -1) totalNumOfCoins = Coins;
  StartRoutine(Release(endingPosition));
}

engine::Routine CoinsGenerator::Release(engine::Ref<engine::GameObject> destination) {
  released_ = 0;
  co_await engine::WaitSeconds{InitDelay};
  // Both ends of the square included.
  std::uniform_real_distribution<float> spread(
      -randomDifference, std::nextafter(randomDifference, std::numeric_limits<float>::max()));
  for (int i = 0; i < totalNumOfCoins; ++i) {
    // The wait comes before each coin, the first included: with the defaults ten coins take 1.25
    // seconds.
    co_await engine::WaitSeconds{waitInGenerate};
    tempCoins.reset();
    for (auto& coin : poolingArray) {
      // Being inactive is what marks a coin as free, so a coin must be switched off before it can
      // be used again.
      if (coin && !coin->gameObject().activeSelf()) {
        tempCoins = coin;
        break;
      }
    }
    // Every coin is in the air: the rest of the burst is dropped, not queued.
    if (!tempCoins) co_return;
    tempCoins->gameObject().SetActive(true);
    // With no destination the coin keeps the target it already has.
    if (destination) tempCoins->target = destination;
    const float x = spread(rng_);
    const float y = spread(rng_);
    tempCoins->Move({x, y, 0});
    ++released_;
  }
}
