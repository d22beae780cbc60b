#include "ui/ui_x_reward_panel.h"

#include <string>

#include "game/game_manager.h"
#include "ui/sfx_controller.h"
#include "ui/ui_services.h"

namespace {

SFXController* Sound(GameManager* gm) {
  if (!gm) gm = GameManager::instance.get();
  return gm ? gm->soundManager.get() : nullptr;
}

}  // namespace

int UI_XRewardPanel::ZoneMultiplier(float degrees, int previous) {
  // Borders belong to no zone: an angle exactly on one keeps the multiplier the needle came from.
  if (degrees > 45 && degrees < 90) return 2;
  if (degrees > 0 && degrees < 45) return 3;
  if (degrees > 315 && degrees < 360) return 4;
  if (degrees > 270 && degrees < 315) return 5;
  return previous;
}

void UI_XRewardPanel::OnStart() {
  if (!gameManager) gameManager = GameManager::instance;
  if (Arrow) {
    engine::Transform& needle = Arrow->transform();
    needle.SetLocalEulerAngles({0, 0, -90});
    // Travels exactly from -90 to +90 through the top of the dial, and back.
    ArrowMovement = engine::TweenLocalRotation(needle, {0, 0, 90}, 2.0f, engine::RotateMode::FastBeyond360)
                        .From(engine::Vec3{0, 0, -90})
                        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (EarnMoneyText) EarnMoneyText->SetText("+" + std::to_string(rewardAmount));

  engine::Ref<UI_XRewardPanel> self(this);
  if (RewardBtn)
    RewardBtn->onClick.Add([self] {
      if (self) self->OnReward();
    });
  if (NoThanks) {
    NoThanks->onClick.Add([self] {
      if (self) self->SkipReward();
    });
    engine::Transform& decline = NoThanks->transform();
    decline.SetLocalScale({0, 0, 0});
    Scale = engine::TweenScale(decline, 1.0f, 0.5f).SetDelay(2.0f);
  }
}

void UI_XRewardPanel::OnUpdate() {
  // The finger on the reward button holds the needle where it was pressed, so the zone the player
  // saw at the press is the one paid, however long the tap lasts; a press that slides off lets it
  // swing on.
  const bool pressed = RewardBtn && RewardBtn->pressed();
  if (pressed && !heldByPress_ && ArrowMovement.isPlaying()) {
    ArrowMovement.Pause();
    heldByPress_ = true;
  } else if (!pressed && heldByPress_) {
    heldByPress_ = false;
    if (!frozen_) ArrowMovement.Play();
  }
}

void UI_XRewardPanel::OnLateUpdate() {
  if (!Arrow) return;
  // Read after the needle's tween has moved it, so the label names the zone drawn this frame.
  if (!frozen_ && !heldByPress_) {
    value = Arrow->transform().localEulerAngles().z;
    multiplyer = ZoneMultiplier(value, multiplyer);
  }
  if (multiplyer != currentMultiplier + 2) {
    currentMultiplier = multiplyer - 2;
    if (currentMultiplier >= 0 && currentMultiplier < static_cast<int>(multiplierTexts.size()) &&
        multiplierTexts[currentMultiplier]) {
      multiplierAnimation = engine::TweenScale(multiplierTexts[currentMultiplier]->transform(), 1.25f, 0.25f)
                                .SetLoops(2, engine::LoopType::Yoyo);
    }
  }
  // SetText keeps the label when the string is the same; build it only when the amount changes.
  const int claim = multiplyer * rewardAmount;
  if (RewardClaimText && (RewardClaimText->text().empty() || claim != shownClaim_)) {
    shownClaim_ = claim;
    RewardClaimText->SetText(std::to_string(claim));
  }
}

void UI_XRewardPanel::OnReward() {
  if (claimed_) return;
  if (auto* sound = Sound(gameManager.get())) sound->PlaySound(SoundClip::click, 0.5f);
  // The needle and its multiplier stay where the player tapped until the reward arrives.
  ArrowMovement.Pause();
  frozen_ = true;
  engine::Ref<UI_XRewardPanel> self(this);
  UiServices::ShowRewarded(
      [self] {
        if (self) self->Claim(self->rewardAmount * self->multiplyer);
      },
      "X_Reward");
}

void UI_XRewardPanel::SkipReward() {
  if (claimed_) return;
  if (auto* sound = Sound(gameManager.get())) sound->PlaySound(SoundClip::click, 0.5f);
  Claim(rewardAmount);
}

void UI_XRewardPanel::Claim(int amount) {
  // A late advertisement reward after the plain claim must not pay a second time.
  if (claimed_) return;
  claimed_ = true;
  GameManager* gm = gameManager ? gameManager.get() : GameManager::instance.get();
  if (auto* sound = Sound(gm)) sound->PlaySound(SoundClip::unlock, 0.75f, HapticFeedback::Success);
  ArrowMovement.Kill();
  if (gm) {
    gm->SaveResources("Coins", amount);
    gm->LoadResources();
  }
  if (RewardBtn) RewardBtn->onClick.RemoveAll();
  if (NoThanks) NoThanks->onClick.RemoveAll();
  Scale.Kill();
  if (gm) gm->RestartGame();
}

void UI_XRewardPanel::KillTweens() {
  Scale.Kill();
  ArrowMovement.Kill();
}

void UI_XRewardPanel::OnDisable() {
  KillTweens();
}

void UI_XRewardPanel::OnDestroy() {
  KillTweens();
}
