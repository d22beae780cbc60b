/*
 * Takes a star rating and submits it once per device. Submitting marks the device as rated, moves
 * on to the thank-you page or closes the panel, reports the count, and opens the store review for
 * high ratings. Closing goes through the review manager when it owns the panel.
 */
#include "services/fake_review_panel.h"

#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/button.h"
#include "services/analytics_manager.h"
#include "services/in_app_review_manager.h"

namespace {
constexpr float kThanksDelay = 0.25f;
}

bool FakeReviewPanel::HasRated() {
  return engine::Prefs::GetInt(kHasRatedKey, 0) == 1;
}

void FakeReviewPanel::HasRated(bool value) {
  engine::Prefs::SetInt(kHasRatedKey, value ? 1 : 0);
}

void FakeReviewPanel::OnStart() {
  StarsCount = 0;
  if (SubmitBtn) {
    SubmitBtn->gameObject().SetActive(false);
    engine::Ref<FakeReviewPanel> self(this);
    SubmitBtn->onClick.Add([self] {
      if (self) self->Submit();
    });
  }
}

void FakeReviewPanel::Rate(int count) {
  StarsCount = count;
  for (std::size_t i = 0; i < Stars.size(); ++i)
    if (Stars[i]) Stars[i]->SetActive(static_cast<int>(i) < count);
  // Without a submit button the star tap itself submits, so the count has to be stored before this
  // point.
  if (SubmitBtn)
    SubmitBtn->gameObject().SetActive(true);
  else
    Submit();
}

void FakeReviewPanel::Submit() {
  // The stored flag also stops a second tap during the thank-you delay from reporting again or
  // starting another review.
  if (HasRated()) return;
  HasRated(true);
  InAppReviewManager* manager = InAppReviewManager::Current();
  if (ThanksPopup) {
    engine::Ref<FakeReviewPanel> self(this);
    Invoke("ShowThanks", kThanksDelay, [self] {
      // The panel can be closed during the delay; the reference then tests false and nothing is
      // touched.
      if (!self) return;
      if (self->RatingPopup) self->RatingPopup->SetActive(false);
      if (self->ThanksPopup) self->ThanksPopup->SetActive(true);
    });
  } else {
    HideThisPanel(manager);
  }
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization, {"Rating", std::to_string(StarsCount)});
  // Four or five stars; without a manager the rating is still reported but no review opens.
  if (StarsCount > 3 && manager) manager->LaunchReview();
}

void FakeReviewPanel::ReviewPanel_Hide() {
  HideThisPanel(InAppReviewManager::Current());
}

void FakeReviewPanel::HideThisPanel(InAppReviewManager* manager) {
  // The manager's panel is compared with the topmost object, since this component may sit deeper
  // in the hierarchy.
  engine::GameObject& root = transform().root()->gameObject();
  if (manager && manager->Panel == &root) {
    manager->HidePanel();
  } else {
    // A panel that the manager does not own (placed in a scene by hand) removes itself.
    world().Destroy(root);
  }
}
