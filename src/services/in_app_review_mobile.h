// Prepares the store's in-app review once per run (before its first frame) and launches it on demand,
// opening the application's store page when the launch fails. Added at run time by the review manager.
#pragma once

#include <memory>
#include <optional>

#include "platform/engine/core/component.h"
#include "platform/sdk/store_review.h"

class InAppReviewMobile final : public engine::Component {
 public:
  std::shared_ptr<sdk::ReviewClient> reviewManager;
  // The prepared review information, or none.
  std::optional<sdk::ReviewInfo> playReviewInfo;

  // Starts the launch routine.
  void RateAndReview();

 protected:
  void OnStart() override;

 private:
  engine::Routine Prepare();
  engine::Routine Launch();
};
