// The store's in-app review as the game calls it: request the review flow (an answer with the review
// information or an error code), then launch the flow with that information (an answer with an error
// code). Answers come on the service's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/sdk/sim_config.h"

namespace sdk {

struct ReviewInfo {
  std::uint64_t token = 0;
};

class ReviewClient {
 public:
  virtual ~ReviewClient() = default;
  virtual void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> done) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) = 0;
};

}  // namespace sdk
