// One answer of the store's review service, shared between the service's thread (which fills it) and
// a routine on the main thread (which waits for it).
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "platform/sdk/store_review.h"

namespace services_detail {

struct ReviewAnswer {
  std::optional<sdk::ReviewInfo> info;
  sdk::ReviewErrorCode error = sdk::ReviewErrorCode::NoError;
  std::atomic<bool> done{false};
};

// Requests the review flow; the answer lands in the returned record.
std::shared_ptr<ReviewAnswer> RequestReviewFlow(sdk::ReviewClient& client);
// Launches the flow with `info`; the answer's error lands in the returned record.
std::shared_ptr<ReviewAnswer> LaunchReviewFlow(sdk::ReviewClient& client, const sdk::ReviewInfo& info);

}  // namespace services_detail
