/*
 * Both calls work alike: they journal the request at once, then after the configured latency the
 * worker reads the error code from the live config, journals it and calls the callback if there is
 * one.
 */
#include "platform/sdk/sim/review_sim.h"

namespace sdk {

void ReviewSim::RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> done) {
  env_.journal->Append("review", "request_review_flow");
  worker_.Post(
      [this, done = std::move(done)] {
        const ReviewErrorCode error =
            env_.control->Read([](const SimConfig& c) { return c.reviewRequestError; });
        std::optional<ReviewInfo> info;
        // A token is drawn only on success, so a failed request uses up no number: success,
        // failure, success gives tokens 1 and 2.
        if (error == ReviewErrorCode::NoError) info = ReviewInfo{nextToken_++};
        env_.journal->Append("review", "review_flow_requested", {{"error", ToString(error)}});
        if (done) done(info, error);
      },
      env_.Latency());
}

void ReviewSim::LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) {
  env_.journal->Append("review", "launch_review_flow", {{"token", info.token}});
  worker_.Post(
      [this, done = std::move(done)] {
        ReviewErrorCode error = env_.control->Read([](const SimConfig& c) { return c.reviewLaunchError; });
        env_.journal->Append("review", "review_flow_finished", {{"error", ToString(error)}});
        if (done) done(error);
      },
      env_.Latency());
}

}  // namespace sdk
