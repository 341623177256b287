/*
 * Takes the in-game review through its two calls, a request and then a launch with what the
 * request gave, and checks the error codes and the rating card. The launch task stays open as long
 * as the card does: a press on its close button ends it, or the headless viewer does so after a
 * delay. Forced errors end the launch without leaving a card.
 */
#include "platform/sdk/review.h"
#include "sim_fixture.h"

namespace tw::test {
namespace {

class ReviewTest : public SimTest {
 protected:
  // Request, then launch with what the request gave; the launch's task.
  Task<ReviewErrorCode> RequestAndLaunch(ReviewErrorCode& requested) {
    // Held by the fixture, so the client outlives this function while the launch it returns is
    // still pending.
    client = e.Sdk().review->NewReviewManager();
    Task<ReviewFlowResult> request = client->RequestReviewFlow();
    EXPECT_TRUE(StepUntil([&] { return request.IsCompleted(); }));
    requested = request.Result().Error;
    // Launches even after a failed request, which the "request" row of ForcedErrors relies on.
    return client->LaunchReviewFlow(request.Result().Info);
  }
  std::unique_ptr<ReviewClient> client;
};

TEST_F(ReviewTest, LaunchShowsTheRatingCardUntilItIsClosed) {
  Sandbox sb;
  // With no delay set, nothing but the press below closes the card.
  sb.viewer.closeAfter.reset();
  SimServices sims(e, {}, sb);  // a window run: the player closes the card
  ReviewErrorCode requested;
  Task<ReviewErrorCode> launch = RequestAndLaunch(requested);
  EXPECT_EQ(requested, ReviewErrorCode::NoError);
  ASSERT_TRUE(StepUntil([&] { return Card(OverlayCard::Kind::Review) != nullptr; }));
  // Longer than the 3 s after which a headless viewer would have closed it.
  Step(5);
  EXPECT_FALSE(launch.IsCompleted());
  EXPECT_NE(Card(OverlayCard::Kind::Review)->body.find("\u2605"), std::string::npos);
  EXPECT_TRUE(e.Overlays().Press("ReviewClose"));
  EXPECT_EQ(launch.Result(), ReviewErrorCode::NoError);
  EXPECT_EQ(Card(OverlayCard::Kind::Review), nullptr);
}

TEST_F(ReviewTest, HeadlessClosesTheCard) {
  SimServices sims(e, {.headless = true}, Sandbox{});  // viewer close_after 3
  ReviewErrorCode requested;
  Task<ReviewErrorCode> launch = RequestAndLaunch(requested);
  ASSERT_TRUE(StepUntil([&] { return Card(OverlayCard::Kind::Review) != nullptr; }));
  double opened = Now();
  ASSERT_TRUE(StepUntil([&] { return launch.IsCompleted(); }));
  // The loop moves in frames of 1/60 s, so closing may be seen up to one frame off; 1e-9 covers
  // rounding.
  EXPECT_NEAR(Now() - opened, 3, 1 / 60.0 + 1e-9);
}

TEST_F(ReviewTest, ForcedErrors) {
  struct Case {
    const char* error;
    ReviewErrorCode request, launch;
  };
  const Case cases[] = {
      {"request", ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::ErrorUnknown},
      {"launch", ReviewErrorCode::NoError, ReviewErrorCode::ErrorUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Sandbox sb;
    sb.review.error = c.error;
    SimServices sims(e, {.headless = true}, sb);
    ReviewErrorCode requested;
    Task<ReviewErrorCode> launch = RequestAndLaunch(requested);
    EXPECT_EQ(requested, c.request);
    ASSERT_TRUE(StepUntil([&] { return launch.IsCompleted(); }));
    EXPECT_EQ(launch.Result(), c.launch);
    EXPECT_EQ(Card(OverlayCard::Kind::Review), nullptr);
  }
}

}  // namespace
}  // namespace tw::test
