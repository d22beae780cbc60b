// Desktop simulator of the store's in-app review: the request and the launch answer on the
// simulator's worker with the error codes set in the simulation config.
#pragma once

#include <atomic>

#include "platform/sdk/sim/sim_environment.h"
#include "platform/sdk/sim_worker.h"
#include "platform/sdk/store_review.h"

namespace sdk {

class ReviewSim final : public ReviewClient {
 public:
  explicit ReviewSim(SimEnvironment env) : env_(std::move(env)) {}
  ~ReviewSim() override { worker_.Stop(); }
  void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> done) override;
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) override;
  void WaitIdle() { worker_.WaitIdle(); }

 private:
  SimEnvironment env_;
  std::atomic<std::uint64_t> nextToken_{1};
  SimWorker worker_{"review-sim"};
};

}  // namespace sdk
