/*
 * Runs a star pop-up from choice to submit. Picking stars lights them and reveals the submit
 * button; submitting stores the rating, reports it, closes the pop-up and passes high ratings to
 * the store review launcher, if one exists.
 */
#include "services/fake_rating.h"

#include <string>

#include "ads/monetization_logger.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/button.h"
#include "services/analytics_manager.h"
#include "services/app_rating.h"

FakeRating::~FakeRating() {
  if (instance == this) instance = nullptr;
}

void FakeRating::OnCreate() {
  // The newer pop-up wins: a scene that brings its own replaces the one carried over.
  if (instance && instance != this) world().Destroy(instance->gameObject());
  // Once this is set, the replaced pop-up no longer matches the instance, so its own clean-up
  // cannot clear the new one.
  instance = this;
  world().DontDestroyOnLoad(gameObject());
}

void FakeRating::OnStart() {
  if (Submit) {
    // Hidden until a star is picked, so the button cannot submit the initial count of zero.
    Submit->gameObject().SetActive(false);
    engine::Ref<FakeRating> self(this);
    Submit->onClick.Add([self] {
      if (self) self->OnSubmit();
    });
  }
}

void FakeRating::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FakeRating::ShowFakeRatingPanel() {
  // A device that has submitted once is not asked again.
  if (engine::Prefs::GetInt(kIsRatedKey, 0) == 0 && Popup) Popup->SetActive(true);
}

void FakeRating::Rate(int count) {
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->SetActive(static_cast<int>(i) < count);
  StarsCount = count;
  if (Submit) Submit->gameObject().SetActive(true);
}

void FakeRating::OnSubmit() {
  engine::Prefs::SetInt(kIsRatedKey, 1);
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Rate", std::to_string(StarsCount)});
  engine::Prefs::SetInt(kRatingKey, StarsCount);
  if (Popup) Popup->SetActive(false);
  // Four stars or more go on to the store.
  if (engine::Prefs::GetInt(kRatingKey, 0) > 3) {
    MonetizationLogger::LogError("Rate Original");
    if (AppRating::instance) AppRating::instance->RateAndReview();
  }
}
