// The stand-in of the store's in-app review.
//
// Faithful: the request and the launch answer after short latencies; the
// launch puts up a rating card (five stars, "ReviewClose") and completes once
// it is closed, with no word of what the user did, as the real flow keeps
// that to itself. Errors can be forced at the request (PlayStoreNotFound) or
// at the launch (ErrorUnknown). Headless runs close the card after the
// viewer's close_after, or after 2 s when that is null, so a run never waits
// on a card the game cannot see. Tasks complete on the main thread, from the
// frame hook.
// Left out: the store's quota (the real flow may show nothing at all).
#pragma once
#include <memory>

#include "platform/sdk/review.h"
#include "sim/SimSchedule.h"
#include "sim/SimServices.h"

namespace tw {

class Engine;

// Make it with std::make_shared: its clients keep a weak reference to it.
class SimReview : public ReviewService, public std::enable_shared_from_this<SimReview> {
 public:
  static constexpr double kRequestLatency = 0.2, kLaunchLatency = 0.3;
  static constexpr double kHeadlessClose = 2;  // when the viewer's close_after is null

  SimReview(Engine& engine, Sandbox::Review review, std::optional<double> closeAfter,
            bool headless);
  ~SimReview() override;

  std::unique_ptr<ReviewClient> NewReviewManager() override;

  // Frame hook.
  void Tick();

  // For its clients.
  Task<ReviewFlowResult> Request();
  Task<ReviewErrorCode> Launch(const ReviewInfo& info);

 private:
  void Close();

  Engine& engine_;
  Sandbox::Review sb_;
  double headlessClose_;
  bool headless_;
  Timeline timeline_;
  int nextInfo_ = 1;
  int card_ = 0;
  double cardOpened_ = 0;
  std::optional<Task<ReviewErrorCode>::Promise> launched_;
};

}  // namespace tw
