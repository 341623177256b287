/*
 * Checks three things: which addresses count as web links, what the engine's app services do with
 * links and reachability, and when work posted to the main thread runs. A table of addresses goes
 * straight to IsWebLink, with no engine involved. The later tests each build their own Quiet
 * engine, act on it, and read the outcome from return values, counters or the log lines it kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/engine.h"
#include "web_support.h"

namespace tw {
namespace {

struct LinkCase {
  const char* name;
  const char* url;
  bool web;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in LinkCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class Links : public ::testing::TestWithParam<LinkCase> {};

TEST_P(Links, OnlyHttpAndHttpsLinksWithAHostAndNoControlCharactersAreWebLinks) {
  EXPECT_EQ(IsWebLink(GetParam().url), GetParam().web) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Links,
    ::testing::Values(LinkCase{"Https", "https://example.org/privacy", true},
                      LinkCase{"Http", "http://example.org", true},
                      LinkCase{"NoHost", "https://", false},
                      LinkCase{"EmptyHostWithAPath", "https:///etc/passwd", false},
                      LinkCase{"FileScheme", "file:///etc/passwd", false},
                      LinkCase{"JavascriptScheme", "javascript:alert(1)", false},
                      LinkCase{"FtpScheme", "ftp://example.org", false},
                      LinkCase{"UpperCaseScheme", "HTTPS://example.org", false},
                      LinkCase{"Space", "https://example.org/a b", false},
                      LinkCase{"Newline", "https://example.org/\n--flag", false},
                      LinkCase{"LeadingDash", "-https://example.org", false},
                      LinkCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Quiet {
  Engine e;
  Quiet() {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
  }
};

TEST(AppServices, AHeadlessRunLogsTheLinkItWouldOpen) {
  Quiet q;
  EXPECT_TRUE(q.e.App().OpenLink("https://example.org/privacy"));
  EXPECT_TRUE(q.e.Logger().Contains("[info] open link: https://example.org/privacy"));
}

TEST(AppServices, ALinkThatIsNotHttpIsRefusedWithAWarningAndNeverReachesTheOpener) {
  Quiet q;
  int opened = 0;
  // The opener counts its calls and reports success. The valid link at the end proves it is
  // connected, which gives the earlier count of 0 its meaning.
  q.e.App().SetLinkOpener([&](const std::string&) { return ++opened > 0; });
  EXPECT_FALSE(q.e.App().OpenLink("file:///etc/passwd"));
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(q.e.Logger().Contains(
      "[warning] refused to open a link that is not http or https: file:///etc/passwd"));
  EXPECT_TRUE(q.e.App().OpenLink("https://example.org"));
  EXPECT_EQ(opened, 1);
}

TEST(AppServices, ReachabilityIsSettableAndOnlyNotReachableIsOffline) {
  Quiet q;
  EXPECT_TRUE(q.e.App().Online());
  q.e.App().SetReachability(Reachability::CarrierData);
  EXPECT_TRUE(q.e.App().Online());
  q.e.App().SetReachability(Reachability::NotReachable);
  EXPECT_FALSE(q.e.App().Online());
}

TEST(Dispatcher, WorkPostedFromOtherThreadsRunsOnTheNextFrameInOrder) {
  TW_SKIP_IN_WEB_BUILD("starts a thread");
  Quiet q;
  std::vector<int> ran;
  // The worker only queues the calls; the main thread runs them inside Frame, so ran needs no
  // lock. Each call copies i, because the loop variable is gone by then.
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) q.e.MainThread().Post([&ran, i] { ran.push_back(i); });
  });
  worker.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the frame drains it";
  q.e.Frame(1.0 / 60);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  // Work posted while draining waits for the next frame.
  q.e.MainThread().Post([&] { q.e.MainThread().Post([&] { ran.push_back(9); }); });
  q.e.Frame(1.0 / 60);
  // This frame ran the outer call, which only queued the inner one, so the count stays at three.
  EXPECT_EQ(ran.size(), 3u);
  q.e.Frame(1.0 / 60);
  EXPECT_EQ(ran.back(), 9);
}

}  // namespace
}  // namespace tw
