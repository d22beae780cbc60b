// A burst of coin icons that pop up around the generator and fly into the coin counter. Purely visual:
// the coin total changes only through the game manager. The icons are made once, before the first
// frame, and reused; a burst larger than the pool is cut short.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random_seed.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/routine.h"
#include "ui/move_coins.h"

class CoinsGenerator : public engine::Component {
 public:
  engine::Ref<engine::GameObject> endingPosition;
  // Builds one coin icon; its root must carry a MoveCoins.
  engine::Template coinsPrefab;
  float InitDelay = 0;
  float randomDifference = 5;
  float waitInGenerate = 0.125f;
  int totalNumOfCoins = 10;
  // The pool; size it before the first frame (the slots are then filled with coins).
  std::vector<engine::Ref<MoveCoins>> poolingArray;
  engine::Ref<MoveCoins> tempCoins;

  // -1 keeps the last burst size.
  void Generate(int Coins);
  // Makes the scatter of coins repeatable (tests, replays).
  void SetSeed(std::uint32_t seed) { rng_.seed(seed); }
  // Coins released by the running or last burst.
  int released() const { return released_; }

 protected:
  void OnStart() override;

 private:
  engine::Routine Release(engine::Ref<engine::GameObject> destination);
  std::mt19937 rng_{engine::NextRandomSeed()};
  int released_ = 0;
};
