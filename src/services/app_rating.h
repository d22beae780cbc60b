// The older review launcher that scenes may carry: prepares the store's review at start and launches
// it on demand, re-preparing (and falling back to the store page) when nothing was prepared.
#pragma once

#include <memory>
#include <optional>

#include "platform/engine/core/component.h"
#include "platform/sdk/store_review.h"

class AppRating final : public engine::Component {
 public:
  static inline AppRating* instance = nullptr;

  std::shared_ptr<sdk::ReviewClient> _reviewManager;
  std::optional<sdk::ReviewInfo> _playReviewInfo;
  // The running preparation routine.
  engine::RoutineHandle _initRoutine;

  void RateAndReview();
  void Init();
  engine::Routine InitReview(bool force);
  engine::Routine LaunchReview();

  ~AppRating() override;

 protected:
  void OnStart() override;
  void OnDestroy() override;
};
