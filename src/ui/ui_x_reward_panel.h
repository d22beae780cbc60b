// The reward dial on the level-complete panel: a needle swings over four zones (x2 .. x5). The reward
// button pays the level reward times the zone under the needle after a rewarded advertisement; the
// decline button, shown after 2 s, pays the plain reward. Either way the coins are added and the game
// scene reloads into the next level.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

class GameManager;

class UI_XRewardPanel : public engine::Component {
 public:
  float value = 0;
  engine::Ref<engine::Text> EarnMoneyText;
  engine::Ref<engine::Button> RewardBtn;
  engine::Ref<engine::Button> NoThanks;
  engine::Ref<engine::GameObject> Arrow;
  int multiplyer = 2;
  engine::Ref<engine::Text> RewardClaimText;
  engine::Tween ArrowMovement;
  engine::Tween Scale;
  int rewardAmount = 50;
  engine::Ref<GameManager> gameManager;
  int currentMultiplier = -1;
  std::vector<engine::Ref<engine::GameObject>> multiplierTexts;
  engine::Tween multiplierAnimation;

  void OnReward();
  void SkipReward();

  // The multiplier of the zone an angle lies in, or `previous` on a border or outside the dial.
  static int ZoneMultiplier(float degrees, int previous);

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Claim(int amount);
  void KillTweens();
  int shownClaim_ = 0;
  bool claimed_ = false;
  // The reward was asked for: the needle and the multiplier stay as tapped.
  bool frozen_ = false;
  // A finger is down on the reward button and paused the needle.
  bool heldByPress_ = false;
};
