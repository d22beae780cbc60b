// The bot on the panels: the main menu's start, the complete panel's claim (by ad or plain), the fail
// panel's restart or skip by ad, the start-up and rating popups, and full-screen ads watched out or
// closed.
#include <algorithm>
#include <optional>

#include "app/ad_overlay_view.h"
#include "app/autoplay.h"
#include "app/detail/autoplay_detail.h"
#include "game/game_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/sdk/ad_overlay.h"
#include "services/age_rating_popup.h"
#include "services/fake_review_panel.h"
#include "services/splash_popup.h"
#include "ui/fail_panel.h"
#include "ui/ui_x_reward_panel.h"

namespace app {

using detail::Usable;
using engine::GameObject;

namespace {

// How often the bot looks for popups (real seconds): it takes a walk over the scene.
constexpr double kPopupLookInterval = 0.25;
// The decline button counts as shown once its scale-in is nearly done.
constexpr float kShownScale = 0.95f;

}  // namespace

bool Autoplay::HandleAd(float realDt) {
  if (!adOverlay) return false;
  const std::optional<sdk::FullScreenPlaceholder> ad = adOverlay->FullScreen();
  if (!ad) {
    if (adId_ != 0) {
      adId_ = 0;
      adGoneAt_ = clock_;
    }
    return false;
  }
  LiftFinger();
  if (ad->id != adId_) {
    adId_ = ad->id;
    adUpFor_ = 0;
  }
  adUpFor_ += realDt;
  // Watched to its end; one that stays up after that is closed by hand.
  if (adUpFor_ >= std::max(0.0, ad->duration) + config.adGraceSeconds) {
    engine::Button* close = nullptr;
    if (auto* view = world().FindComponent<AdOverlayView>()) close = view->closeButton();
    if (Usable(close)) {
      Press(*close);
      ++stats_.adsClosed;
    } else if (adOverlay->PressClose()) {
      ++stats_.adsClosed;
    }
    adId_ = 0;
    adGoneAt_ = clock_;
  }
  return true;
}

bool Autoplay::HandlePopups() {
  if (clock_ < nextPopupLook_) return popupSince_ >= 0;
  nextPopupLook_ = clock_ + kPopupLookInterval;

  engine::Button* button = nullptr;
  if (auto* review = world().FindComponent<FakeReviewPanel>()) {
    if (review->ThanksPopup && review->ThanksPopup->activeInHierarchy())
      button = FindButtonNamed(*review->ThanksPopup, "OkButton");
    if (!button) button = FindButtonNamed(review->gameObject(), "CloseButton");
  }
  if (!button)
    if (auto* age = world().FindComponent<AgeRatingPopup>()) button = age->ageButton.get();
  if (!button)
    if (auto* splash = world().FindComponent<SplashPopup>())
      if (splash->PolicyPanel && splash->PolicyPanel->activeInHierarchy())
        button = FindButtonNamed(*splash->PolicyPanel, "AcceptButton");

  if (!Usable(button)) {
    popupSince_ = -1;
    return false;
  }
  if (popupSince_ < 0) popupSince_ = clock_;
  if (clock_ - popupSince_ >= config.panelDelay && ClickWhenReady(button)) popupSince_ = -1;
  return true;
}

void Autoplay::HandleMainMenu(GameManager& gm) {
  activity_ = AutoplayActivity::MainMenu;
  // The annoying variant starts by itself.
  if (gm.Annoying) return;
  GameObject* start = gm._startButton.get();
  engine::Button* button = start ? start->GetComponent<engine::Button>() : nullptr;
  if (clock_ - panelSince_ < config.menuDelay) return;
  ClickWhenReady(button);
}

void Autoplay::HandleComplete(GameObject& panel) {
  activity_ = AutoplayActivity::CompletePanel;
  UI_XRewardPanel* dial = panel.GetComponentInChildren<UI_XRewardPanel>();
  engine::Button* adButton = dial ? dial->RewardBtn.get() : nullptr;
  engine::Button* plainButton = dial ? dial->NoThanks.get() : nullptr;
  if (clock_ - panelSince_ < config.panelDelay) return;

  if (choice_ == PanelChoice::None) {
    choseAd_ = Usable(adButton) && rng_.Chance(config.adClaimChance);
    choice_ = PanelChoice::Chosen;
  }
  if (choseAd_ && choice_ == PanelChoice::Chosen) {
    if (ClickWhenReady(adButton)) {
      ++stats_.adClaims;
      choice_ = PanelChoice::AdClicked;
      adClickedAt_ = clock_;
    }
    return;
  }
  if (choseAd_) {
    // The claim reloads the scene; still here well after the ad (or with none shown), it paid nothing.
    const double since = std::max(adClickedAt_, adGoneAt_);
    if (clock_ - since < config.adFallbackSeconds) return;
    choseAd_ = false;
  }
  // The decline button scales in a moment after the panel opens; a person waits to see it.
  if (!Usable(plainButton) || plainButton->transform().localScale().x < kShownScale) {
    if (!Usable(plainButton) && ClickWhenReady(adButton)) ++stats_.adClaims;
    return;
  }
  if (ClickWhenReady(plainButton)) ++stats_.plainClaims;
}

void Autoplay::HandleFail(GameObject& panel) {
  activity_ = AutoplayActivity::FailPanel;
  FailPanel* fail = panel.GetComponentInChildren<FailPanel>();
  GameObject* skipObject = fail ? fail->skipLevelButton.get() : nullptr;
  engine::Button* skip = skipObject ? skipObject->GetComponent<engine::Button>() : nullptr;
  engine::Button* restart = nullptr;
  buttonScratch_.clear();
  panel.GetComponentsInChildren(buttonScratch_);
  for (engine::Button* b : buttonScratch_)
    if (b != skip && Usable(b)) {
      restart = b;
      break;
    }
  if (clock_ - panelSince_ < config.panelDelay) return;

  if (choice_ == PanelChoice::None) {
    choseAd_ = Usable(skip) && rng_.Chance(config.skipByAdChance);
    choice_ = PanelChoice::Chosen;
  }
  if (choseAd_ && choice_ == PanelChoice::Chosen) {
    if (ClickWhenReady(skip)) {
      ++stats_.skips;
      choice_ = PanelChoice::AdClicked;
      adClickedAt_ = clock_;
    } else if (!Usable(skip)) {
      choseAd_ = false;
    }
    return;
  }
  if (choseAd_) {
    const double since = std::max(adClickedAt_, adGoneAt_);
    if (clock_ - since < config.adFallbackSeconds) return;
    choseAd_ = false;
  }
  if (ClickWhenReady(restart)) ++stats_.restarts;
}

}  // namespace app
