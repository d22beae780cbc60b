/*
 * Prepares a store review when the component starts and launches it on request. Preparation leaves
 * its result in the stored review info, and a launch takes it from there, so each result serves
 * one launch. A launch that finds none runs a forced preparation first, and failures on that path
 * open the store page instead. One instance survives scene changes.
 */
#include "services/app_rating.h"

#include "ads/monetization_logger.h"
#include "platform/engine/core/world.h"
#include "platform/sdk/services.h"
#include "services/review_request.h"
#include "services/services_setup.h"

using services_detail::ReviewAnswer;

AppRating::~AppRating() {
  if (instance == this) instance = nullptr;
}

void AppRating::OnStart() {
  // A later duplicate is destroyed and returns before it can take over the instance or start a
  // second preparation.
  if (instance && instance != this) {
    world().Destroy(gameObject());
    return;
  }
  instance = this;
  world().DontDestroyOnLoad(gameObject());
  Init();
}

void AppRating::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AppRating::Init() {
  _initRoutine = StartRoutine(InitReview(false));
}

void AppRating::RateAndReview() {
  StartRoutine(LaunchReview());
}

engine::Routine AppRating::InitReview(bool force) {
  if (!_reviewManager) _reviewManager = sdk::Services::CreateReviewClient();
  if (!_reviewManager) {
    MonetizationLogger::LogError("AppRating : no review service");
    // An unforced preparation fails with no more than a log entry, so starting the game does not
    // throw the player out to the store.
    if (force) ServicesSetup::OpenStorePage();
    co_return;
  }
  std::shared_ptr<ReviewAnswer> answer = services_detail::RequestReviewFlow(*_reviewManager);
  while (!answer->done.load(std::memory_order_acquire)) co_await engine::NextFrame{};
  if (answer->error == sdk::ReviewErrorCode::NoError && answer->info) {
    MonetizationLogger::Log("Review Initialized");
    _playReviewInfo = answer->info;
  } else if (force) {
    ServicesSetup::OpenStorePage();
  }
}

engine::Routine AppRating::LaunchReview() {
  if (!_playReviewInfo) {
    // The start-up preparation may still be waiting; stopping it leaves one routine writing the
    // review info.
    StopRoutine(_initRoutine);
    _initRoutine = StartRoutine(InitReview(true));
    co_await _initRoutine;
    // The forced preparation has already sent the player to the store page.
    if (!_playReviewInfo) co_return;
  }
  MonetizationLogger::Log("Launching Review");
  const sdk::ReviewInfo info = *_playReviewInfo;
  // Cleared before the launch, so another request prepares again instead of reusing this info.
  _playReviewInfo.reset();
  std::shared_ptr<ReviewAnswer> answer = services_detail::LaunchReviewFlow(*_reviewManager, info);
  while (!answer->done.load(std::memory_order_acquire)) co_await engine::NextFrame{};
  if (answer->error != sdk::ReviewErrorCode::NoError) ServicesSetup::OpenStorePage();
}
