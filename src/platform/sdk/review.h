// The store's in-app review client: ask for a review flow, then launch it.
#pragma once
#include <memory>

#include "platform/sdk/task.h"

namespace tw {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorUnknown };
const char* ReviewErrorCodeName(ReviewErrorCode e);

// What a successful request hands to the launch.
struct ReviewInfo {
  int id = 0;
};

struct ReviewFlowResult {
  ReviewErrorCode Error = ReviewErrorCode::NoError;
  ReviewInfo Info;
};

class ReviewClient {
 public:
  virtual ~ReviewClient() = default;
  virtual Task<ReviewFlowResult> RequestReviewFlow() = 0;
  // Completes with the launch's error code (NoError when it ran).
  virtual Task<ReviewErrorCode> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

// Makes a fresh client for each review request.
class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual std::unique_ptr<ReviewClient> NewReviewManager() = 0;
};

}  // namespace tw
