/*
 * Runs the store review in two routines: Prepare obtains the review information at start, and
 * Launch spends it on demand. Both look at a shared answer once a frame instead of blocking the
 * main thread. A RateAndReview call that comes before the information has arrived ends at once,
 * without opening the store page.
 */
#include "services/in_app_review_mobile.h"

#include "ads/monetization_logger.h"
#include "platform/sdk/services.h"
#include "services/review_request.h"
#include "services/services_setup.h"

using services_detail::ReviewAnswer;

void InAppReviewMobile::OnStart() {
  StartRoutine(Prepare());
}

void InAppReviewMobile::RateAndReview() {
  StartRoutine(Launch());
}

engine::Routine InAppReviewMobile::Prepare() {
  reviewManager = sdk::Services::CreateReviewClient();
  if (!reviewManager) {
    MonetizationLogger::LogError("InAppReview : no review service");
    co_return;
  }
  std::shared_ptr<ReviewAnswer> answer = services_detail::RequestReviewFlow(*reviewManager);
  while (!answer->done.load(std::memory_order_acquire)) co_await engine::NextFrame{};
  MonetizationLogger::Log(std::string("InAppReview RequestError : ") + sdk::ToString(answer->error));
  if (answer->error == sdk::ReviewErrorCode::NoError) playReviewInfo = answer->info;
}

engine::Routine InAppReviewMobile::Launch() {
  if (!playReviewInfo || !reviewManager) co_return;
  const sdk::ReviewInfo info = *playReviewInfo;
  std::shared_ptr<ReviewAnswer> answer = services_detail::LaunchReviewFlow(*reviewManager, info);
  while (!answer->done.load(std::memory_order_acquire)) co_await engine::NextFrame{};
  MonetizationLogger::Log(std::string("InAppReview LaunchError : ") + sdk::ToString(answer->error));
  // One piece of information serves one launch, so a second RateAndReview in this run stops at the
  // guard above, whether this launch succeeded or not.
  playReviewInfo.reset();
  if (answer->error != sdk::ReviewErrorCode::NoError) ServicesSetup::OpenStorePage();
}
