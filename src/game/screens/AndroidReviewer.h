// Asks the store's in-app review client for its review dialog, on request of
// the home screen, through Instance. Every ShowTheReview starts its own
// sequence with a fresh client: request a review flow, then launch it; an
// error on the request ends the sequence quietly.
#pragma once
#include <memory>

#include "platform/engine.h"
#include "platform/sdk/review.h"

namespace tw {

class AndroidReviewer : public Behaviour {
 public:
  static inline Ref<AndroidReviewer> Instance;

  void ShowTheReview();
  // The review sequence; polls the client's operations once a frame.
  Routine StartTheReview();

  void Awake() override;

 private:
  // The latest request's client; each sequence keeps its own alive as well.
  std::shared_ptr<ReviewClient> _reviewManager;
};

}  // namespace tw
