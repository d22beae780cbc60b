/*
 * Picks one of two ways to ask for a rating, the star panel or the store's flow, from the remote
 * settings. Initialize has to add the store component first, because LaunchReview does nothing
 * while appReview is empty.
 */
#include "services/in_app_review_manager.h"

#include "ads/ads_manager.h"
#include "ads/monetization_logger.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "services/fake_review_panel.h"
#include "services/in_app_review_mobile.h"

InAppReviewManager* InAppReviewManager::Current() {
  if (AdsManager* ads = AdsManager::Instance())
    if (InAppReviewManager* review = ads->InAppReview.get()) return review;
  // Without an ads manager, or before it holds a review manager, the current world is searched
  // instead; with no world the answer is null.
  if (!engine::World::HasCurrent()) return nullptr;
  return engine::World::Current().FindComponent<InAppReviewManager>();
}

void InAppReviewManager::Initialize() {
  if (!AdsManager::RemoteSettings().UseInAppReviewSDK) return;
  if (FakeReviewPanel::HasRated()) {
    MonetizationLogger::Log("InAppReviewManager user has already rated!");
    return;
  }
  // A repeated call must not add a second store component.
  if (appReview) return;
  appReview = &gameObject().AddComponent<InAppReviewMobile>();
  MonetizationLogger::Log("Initializing InAppReview.");
}

void InAppReviewManager::ShowFakePanel() {
  if (FakeReviewPanel::HasRated() || flag) return;
  if (!AdsManager::RemoteSettings().ShowFakeRatingPanel) {
    LaunchReview();
  } else if (!Panel) {
    if (std::optional<engine::Template> recipe = engine::Resources::Load(resourcePath)) {
      engine::GameObject& panel = world().Instantiate(*recipe);
      world().DontDestroyOnLoad(panel);
      Panel = &panel;
    }
  }
  // Set on both paths, even when the template did not load, so later calls in this run return at
  // the guard.
  flag = true;
}

void InAppReviewManager::LaunchReview() {
  if (appReview) appReview->RateAndReview();
}

void InAppReviewManager::HidePanel() {
  if (Panel) world().Destroy(*Panel);
  Panel.reset();
}
