/*
 * Runs the review request as a routine, so waiting for the store does not block the frame. Each
 * stage must complete before the next one starts.
 */
#include "game/screens/AndroidReviewer.h"

namespace tw {

void AndroidReviewer::Awake() { Instance = this; }

void AndroidReviewer::ShowTheReview() {
  Logger().Info("Requesting GooglePlay Review..");
  StartRoutine(StartTheReview());
}

Routine AndroidReviewer::StartTheReview() {
  ReviewService* service = GetEngine().Sdk().review;
  if (!service) {
    Logger().Warning("The store review client is not available: no review");
    co_return;
  }
  // The local pointer keeps this client alive across the waits even if a later request replaces
  // _reviewManager.
  std::shared_ptr<ReviewClient> client = service->NewReviewManager();
  _reviewManager = client;
  if (!client) co_return;
  Task<ReviewFlowResult> request = client->RequestReviewFlow();
  co_await Until([&request] { return request.IsCompleted(); });
  // Completion alone is not enough: Result is read only after the task has succeeded.
  if (!request.IsCompletedSuccessfully() || request.Result().Error != ReviewErrorCode::NoError)
    co_return;
  Task<ReviewErrorCode> launch = client->LaunchReviewFlow(request.Result().Info);
  co_await Until([&launch] { return launch.IsCompleted(); });
}

}  // namespace tw
