/*
 * Checks the simulated dependency check and push client. Callbacks come on a thread of the SDK,
 * while time is the engine's simulated clock. Nothing is delivered until InitializeDefaultApp
 * registers the app; the token follows after tokenAfter, and messages wait for the token.
 */
#include <thread>

#include "platform/sdk/push.h"
#include "platform/sdk/remote_services.h"
#include "sim_fixture.h"
#include "web_support.h"

namespace tw::test {
namespace {

class PushTest : public SimTest {};

TEST_F(PushTest, DependencyCheckAnswersOnTheServicesThread) {
  TW_SKIP_IN_WEB_BUILD("checks for the SDK's own thread; the web build has one thread");
  Sandbox sb;
  // Not the default-looking Available that status starts with, so the check proves the answer came
  // through.
  sb.dependencies = DependencyStatus::UnavailableUpdating;
  SimServices sims(e, {.headless = true}, sb);
  DependencyStatus status = DependencyStatus::Available;
  std::thread::id thread;
  bool done = false;
  e.Sdk().services->CheckAndFixDependenciesAsync().ContinueWith(
      [&](const Task<DependencyStatus>& t) {
        status = t.Result();
        thread = std::this_thread::get_id();
        done = true;
      });
  ASSERT_TRUE(StepUntil([&] { return done; }));
  EXPECT_EQ(status, DependencyStatus::UnavailableUpdating);
  EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(PushTest, TokenAndMessagesAtTheirTimesOnceRegistered) {
  TW_SKIP_IN_WEB_BUILD("checks for the SDK's own thread; the web build has one thread");
  Sandbox sb;
  sb.push.tokenAfter = 1;
  // "early" falls due before the token can exist, "news" at about the moment it arrives.
  sb.push.messages = {{0.5, "early"}, {3, "news"}};
  SimServices sims(e, {.headless = true}, sb);
  PushClient& push = *e.Sdk().push;
  std::string token;
  double tokenAt = -1;
  std::vector<std::pair<std::string, double>> messages;
  bool offMain = false;
  std::thread::id main = std::this_thread::get_id();
  push.TokenReceived.Add([&](const void* sender, const TokenReceivedEventArgs& a) {
    EXPECT_EQ(sender, &push);
    token = a.Token;
    tokenAt = Now();
    offMain = std::this_thread::get_id() != main;
  });
  push.MessageReceived.Add([&](const void*, const MessageReceivedEventArgs& a) {
    messages.push_back({a.Message.From, Now()});
  });
  Step(2);
  EXPECT_TRUE(token.empty());  // no default app yet: nobody registered
  e.Sdk().services->InitializeDefaultApp();
  double registered = Now();
  // Registered at 2 s, the token comes at about 3 s. This runs on to 6 s.
  Step(4);
  ASSERT_FALSE(token.empty());
  EXPECT_TRUE(offMain);
  // Registration is seen at the next frame hook; frames step the clock in float.
  EXPECT_NEAR(tokenAt - registered, 1, 2 / 60.0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].first, "early");  // waited for the token
  // Exactly equal, so the held message arrives in the same frame as the token.
  EXPECT_DOUBLE_EQ(messages[0].second, tokenAt);
  EXPECT_EQ(messages[1].first, "news");
  // Message times count from the start of the clock, not from registration; otherwise "news" would
  // come near 5 s.
  EXPECT_NEAR(messages[1].second, 3, 2 / 60.0);
  // The token must stay out of the log. It is known not to be empty here, which matters because an
  // empty string is found in every line.
  for (const std::string& line : e.Logger().Lines())
    EXPECT_EQ(line.find(token), std::string::npos) << line;
}

}  // namespace
}  // namespace tw::test
