/*
 * Plays the store's review flow on a timeline: a request and a launch each queue a job, and Tick
 * runs it once its latency has passed. Clients only pass their calls on to the service. The launch
 * job puts up the card and keeps the promise in launched_, which Close completes after a press or,
 * in headless runs, from Tick.
 */
#include "sim/SimReview.h"

#include "platform/engine.h"

namespace tw {

namespace {

// Once the service is gone, lock() fails and both calls answer ErrorUnknown at once, so a client
// may outlive it.
class SimReviewClient : public ReviewClient {
 public:
  explicit SimReviewClient(std::weak_ptr<SimReview> service) : service_(std::move(service)) {}
  Task<ReviewFlowResult> RequestReviewFlow() override {
    if (auto s = service_.lock()) return s->Request();
    return Task<ReviewFlowResult>::FromResult({ReviewErrorCode::ErrorUnknown, {}});
  }
  Task<ReviewErrorCode> LaunchReviewFlow(const ReviewInfo& info) override {
    if (auto s = service_.lock()) return s->Launch(info);
    return Task<ReviewErrorCode>::FromResult(ReviewErrorCode::ErrorUnknown);
  }

 private:
  std::weak_ptr<SimReview> service_;
};

}  // namespace

SimReview::SimReview(Engine& engine, Sandbox::Review review, std::optional<double> closeAfter,
                     bool headless)
    : engine_(engine),
      sb_(std::move(review)),
      headlessClose_(closeAfter ? *closeAfter : kHeadlessClose),
      headless_(headless) {}

SimReview::~SimReview() {
  // A launch still on screen stays unanswered: nothing of the game should run
  // while the services are being taken down.
  if (card_) engine_.Overlays().Close(card_);
}

std::unique_ptr<ReviewClient> SimReview::NewReviewManager() {
  return std::make_unique<SimReviewClient>(weak_from_this());
}

Task<ReviewFlowResult> SimReview::Request() {
  auto [task, promise] = Task<ReviewFlowResult>::Make();
  // Ids start at 1, so 0 is never handed out.
  int id = nextInfo_++;
  timeline_.At(engine_.Time().UnscaledTime() + kRequestLatency,
               [this, promise = promise, id]() mutable {
                 if (sb_.error == "request")
                   promise.Complete({ReviewErrorCode::PlayStoreNotFound, {}});
                 else
                   promise.Complete({ReviewErrorCode::NoError, ReviewInfo{id}});
               });
  return task;
}

Task<ReviewErrorCode> SimReview::Launch(const ReviewInfo& info) {
  auto [task, promise] = Task<ReviewErrorCode>::Make();
  // The checks run when the job is due, not at the call. After one request nextInfo_ is 2, so id 1
  // passes while 0 and 2 get ErrorUnknown.
  timeline_.At(
      engine_.Time().UnscaledTime() + kLaunchLatency, [this, promise = promise, info]() mutable {
        // Only what a request handed out can be launched, and one flow at a time.
        if (sb_.error == "launch" || info.id <= 0 || info.id >= nextInfo_ || card_)
          return promise.Complete(ReviewErrorCode::ErrorUnknown);
        OverlayCard card;
        card.kind = OverlayCard::Kind::Review;
        card.title = "Enjoying Twin Walls?";
        card.body = "\u2605 \u2605 \u2605 \u2605 \u2605\nTap a star to rate it on the store.";
        card.accent = {0.95f, 0.7f, 0.15f, 1};
        OverlayButton close;
        close.name = "ReviewClose";
        close.label = "Not now";
        close.centre = {0, -220, 0};
        close.size = {260, 80, 0};
        close.onPress = [this] { Close(); };
        card.buttons.push_back(std::move(close));
        card_ = engine_.Overlays().Show(std::move(card));
        // Headless closing counts from here: launched at 10 s with a 2 s close, the card opens at
        // 10.3 s at the earliest and closes no sooner than 12.3 s.
        cardOpened_ = engine_.Time().UnscaledTime();
        launched_ = promise;
      });
  return task;
}

void SimReview::Close() {
  if (!card_) return;
  engine_.Overlays().Close(card_);
  card_ = 0;
  if (launched_) launched_->Complete(ReviewErrorCode::NoError);
  launched_.reset();
}

void SimReview::Tick() {
  double now = engine_.Time().UnscaledTime();
  // Closing comes before the due jobs, so a launch due in this same tick finds card_ cleared.
  if (card_ && headless_ && now - cardOpened_ >= headlessClose_) Close();
  timeline_.RunDue(now);
}

}  // namespace tw
