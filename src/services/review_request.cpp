/*
 * Wraps the review client's callbacks in a record that the caller can poll. The callback keeps its
 * own shared pointer, so the record survives even if the waiting routine ends first.
 */
#include "services/review_request.h"

namespace services_detail {

std::shared_ptr<ReviewAnswer> RequestReviewFlow(sdk::ReviewClient& client) {
  auto answer = std::make_shared<ReviewAnswer>();
  client.RequestReviewFlow([answer](std::optional<sdk::ReviewInfo> info, sdk::ReviewErrorCode error) {
    answer->info = info;
    answer->error = error;
    // Stored last with release order: a reader that sees done through an acquire load also sees
    // info and error.
    answer->done.store(true, std::memory_order_release);
  });
  return answer;
}

std::shared_ptr<ReviewAnswer> LaunchReviewFlow(sdk::ReviewClient& client, const sdk::ReviewInfo& info) {
  auto answer = std::make_shared<ReviewAnswer>();
  client.LaunchReviewFlow(info, [answer](sdk::ReviewErrorCode error) {
    answer->error = error;
    answer->done.store(true, std::memory_order_release);
  });
  return answer;
}

}  // namespace services_detail
