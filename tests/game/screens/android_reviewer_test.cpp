/*
 * Drives AndroidReviewer through a fake review service whose requests finish only when a test
 * completes or faults them. ShowTheReview obtains a client and starts a request; after the result
 * is set, a frame lets the waiting sequence go on. The launch happens only after a request without
 * error, and the fake client records the information it was given.
 */
#include <gtest/gtest.h>

#include "game/screens/AndroidReviewer.h"
#include "game/services/sdk_fakes.h"

namespace tw::testing {
namespace {

// The fake is declared before the engine, so it is destroyed after the engine that holds a pointer
// to it.
struct Reviewer {
  FakeReview review;
  Engine e;
  AndroidReviewer* r = nullptr;
  Reviewer() {
    e.Logger().KeepLines(true);
    e.Logger().SetStdout(false);
    e.Sdk().review = &review;
    e.Build([&] { r = &e.Create("Reviewer").AddComponent<AndroidReviewer>(); });
    e.Frame(1 / 60.0);
  }
  void Frame() { e.Frame(1 / 60.0); }
};

TEST(AndroidReviewer, ASuccessfulRequestLaunchesTheFlowWithItsInformation) {
  Reviewer s;
  EXPECT_TRUE(AndroidReviewer::Instance == s.r);
  s.r->ShowTheReview();
  EXPECT_TRUE(s.e.Logger().Contains("[info] Requesting GooglePlay Review.."));
  ASSERT_EQ(s.review.clients.size(), 1u);
  FakeReviewClient& c = *s.review.clients[0];
  s.Frame();
  EXPECT_TRUE(c.launch.empty());  // still waiting for the request
  c.request[0].Complete(ReviewFlowResult{ReviewErrorCode::NoError, ReviewInfo{42}});
  s.Frame();
  EXPECT_EQ(c.launchedWith, std::vector<int>{42});
  c.launch[0].Complete(ReviewErrorCode::ErrorUnknown);  // not looked at
  s.Frame();
  // The single line is the one logged by the request, so the launch error added nothing to the
  // log.
  EXPECT_EQ(s.e.Logger().Lines().size(), 1u);
}

TEST(AndroidReviewer, ARequestErrorEndsTheSequenceQuietly) {
  // A faulted request and one that completes with an error code are separate paths, and both must
  // end without a launch.
  for (bool faulted : {false, true}) {
    SCOPED_TRACE(faulted);
    Reviewer s;
    s.r->ShowTheReview();
    FakeReviewClient& c = *s.review.clients[0];
    if (faulted)
      c.request[0].Fault();
    else
      c.request[0].Complete(ReviewFlowResult{ReviewErrorCode::PlayStoreNotFound, {}});
    s.Frame();
    // A second frame gives a late launch or an extra log line the chance to appear.
    s.Frame();
    EXPECT_TRUE(c.launchedWith.empty());
    EXPECT_EQ(s.e.Logger().Lines(),
              std::vector<std::string>{"[info] Requesting GooglePlay Review.."});
  }
}

TEST(AndroidReviewer, TwoRequestsRunTwoSequencesEachWithItsOwnClient) {
  Reviewer s;
  s.r->ShowTheReview();
  s.r->ShowTheReview();
  ASSERT_EQ(s.review.clients.size(), 2u);
  // Both references are taken after the second request, so the first sequence is completed when a
  // newer client already exists.
  FakeReviewClient& first = *s.review.clients[0];
  FakeReviewClient& second = *s.review.clients[1];
  // The first client lives on with its sequence although a newer one replaced it.
  first.request[0].Complete(ReviewFlowResult{ReviewErrorCode::NoError, ReviewInfo{1}});
  s.Frame();
  EXPECT_EQ(first.launchedWith, std::vector<int>{1});
  EXPECT_TRUE(second.launchedWith.empty());
  second.request[0].Complete(ReviewFlowResult{ReviewErrorCode::NoError, ReviewInfo{2}});
  s.Frame();
  EXPECT_EQ(second.launchedWith, std::vector<int>{2});
}

}  // namespace
}  // namespace tw::testing
