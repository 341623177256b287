/*
 * Runs remote configuration fetches against a loopback http server, files and bundled text, and
 * checks the status, the throttle time and the warnings that result. A fetch test builds
 * SimServices on the fixture's e, calls FetchAsync and steps the simulated loop until the
 * continuation has run; only then does it read Info, values or the log. The server answers on a
 * thread of its own, in real time, while throttle and fetch times are checked on the simulated
 * clock. FetchFrom wraps this sequence for the table tests and leaves the start time and the
 * outcome of the task in the fixture. Fetched values show up in GetValue only after ActivateAsync.
 * The HTTP date parser is tested directly, with no fixture.
 */
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/sdk/remote_config.h"
#include "sim/SimRemoteConfig.h"
#include "sim_fixture.h"
#include "web_support.h"

namespace tw::test {
namespace {

// A configuration server on the loopback interface for one test.
class LoopbackServer {
 public:
  // All routes are registered before the thread starts, so nothing changes the server's tables
  // while it serves requests.
  LoopbackServer() {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"_Can_ShowAds": true, "Show_Rating_After": "12"})", "application/json");
    });
    server_.Get("/500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server_.Get("/429", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "120");
    });
    // The headless clock starts at 2026-01-01 00:00:00, so this date lies two minutes ahead of it.
    server_.Get("/429date", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "Thu, 01 Jan 2026 00:02:00 GMT");
    });
    // An hour before the headless clock starts, so the wait it asks for is already over.
    server_.Get("/429past", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "Wed, 31 Dec 2025 23:00:00 GMT");
    });
    server_.Get("/429bare",
                [](const httplib::Request&, httplib::Response& res) { res.status = 429; });
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Get("/array", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("[1, 2]", "application/json");
    });
    // Three times the 0.3 s that the time-out test allows, so the client gives up well before this
    // answer is written.
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(900));
      res.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LoopbackServer() {
    // stop() ends listen_after_bind, and the thread must be joined before it is destroyed, or the
    // program would be terminated.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// A port nobody listens on: bound once, then let go.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port asks the system for a free one; getsockname below reads back which one it
  // gave.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << "no loopback port";
  // An in and out argument: it must hold the size of the buffer before the call.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // The socket address holds the port in network byte order, while the URL needs it in the host's.
  return ntohs(addr.sin_port);
}

std::string TempFile(const std::string& name, const std::string& text) {
  std::string path = ::testing::TempDir() + "/" + name;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before anyone gets its path.
  std::ofstream(path) << text;
  return path;
}

// FetchFrom overwrites fetchStarted_ and fetchCompleted_ on each call, so a test reads them before
// it fetches again.
class RemoteConfigTest : public SimTest {
 protected:
  // Fetches once from `config` and steps until the game's continuation ran.
  ConfigInfo FetchFrom(SimConfig config) {
    config.headless = true;
    // The services live only for this call, which gives each table row a fresh client. That is why
    // the result is returned by value.
    SimServices sims(e, config, Sandbox{});
    // Now() counts simulated seconds as a double, so it is cast to the clock's own tick before it
    // is added to the epoch. It has to be read before FetchAsync: the steps that wait for the
    // answer move the clock on, and the throttle is measured from the start of the fetch.
    fetchStarted_ = HeadlessEpoch() + std::chrono::duration_cast<SystemTime::duration>(
                                          std::chrono::duration<double>(Now()));
    bool done = false;
    e.Sdk().remoteConfig->FetchAsync(0).ContinueWithOnMainThread(
        e.MainThread(), [this, &done](const Task<>& t) {
          // Both flags are written by the continuation, which refers to the local done; the
          // stepping below therefore has to see it run before this function returns.
          done = t.IsCompleted();
          fetchCompleted_ = t.IsCompletedSuccessfully();
        });
    EXPECT_TRUE(StepUntil([&] { return done; }));
    return e.Sdk().remoteConfig->Info();
  }
  SystemTime fetchStarted_;
  bool fetchCompleted_ = false;  // the task ended completed, not faulted
  std::string LastWarning() {
    // Searched from the newest line back, since lines that are not warnings may follow the one
    // wanted. With no warning at all the result is "", in which no expected text is found.
    for (auto it = e.Logger().Lines().rbegin(); it != e.Logger().Lines().rend(); ++it)
      if (it->rfind("[warning] ", 0) == 0) return *it;
    return "";
  }
};

TEST_F(RemoteConfigTest, SuccessfulFetchActivatesValuesAndStampsTheHeadlessClock) {
  TW_SKIP_IN_WEB_BUILD("needs a loopback server on a thread");
  LoopbackServer server;
  SimServices sims(e, {.remoteSource = server.Url("/ok"), .headless = true}, Sandbox{});
  RemoteConfig& rc = *e.Sdk().remoteConfig;
  // This puts the clock at one second, so the fetch time expected below ends in 00:00:01. A client
  // that stamped the real time, or the bare epoch, would fail.
  Step(1);  // the fetch time reads the simulated clock
  bool fetched = false;
  rc.FetchAsync(0).ContinueWithOnMainThread(e.MainThread(), [&](const Task<>&) { fetched = true; });
  ASSERT_TRUE(StepUntil([&] { return fetched; }));
  EXPECT_EQ(rc.Info().FetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(FormatDateTime(rc.Info().FetchTime), "2026-01-01 00:00:01");
  EXPECT_EQ(rc.GetValue("Show_Rating_After").StringValue, "");  // not active yet
  // Result() is read with no step in between, so activation has to finish within the call. It
  // gives true when it puts newly fetched values in place.
  EXPECT_TRUE(rc.ActivateAsync().Result());
  EXPECT_FALSE(rc.ActivateAsync().Result());  // nothing new the second time
  EXPECT_EQ(rc.GetValue("Show_Rating_After").StringValue, "12");
  EXPECT_TRUE(rc.GetValue("_Can_ShowAds").BooleanValue);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(RemoteConfigTest, HttpOutcomes) {
  TW_SKIP_IN_WEB_BUILD("needs a loopback server on a thread");
  LoopbackServer server;
  struct Case {
    const char* name;
    std::string url;
    LastFetchStatus status;
    FetchFailureReason reason;
    const char* warning;  // part of the one warning line; "" for none
    double throttledFor;  // seconds from the start; -1: until the server's date
  };
  // The server already holds its port at this point, so the system cannot hand the same one to
  // ClosedPort.
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/cfg";
  // A throttled row carries no warning, while each row that fails with Error expects one.
  // Retry-After of 120 gives an end 120 s after the start, no header gives 60 s, and a date gone
  // by gives 0 s, that is, the start itself and not a time before it.
  const Case cases[] = {
      {"500", server.Url("/500"), LastFetchStatus::Failure, FetchFailureReason::Error,
       "/500: HTTP status 500", 0},
      {"429", server.Url("/429"), LastFetchStatus::Failure, FetchFailureReason::Throttled, "", 120},
      {"429 until a date", server.Url("/429date"), LastFetchStatus::Failure,
       FetchFailureReason::Throttled, "", -1},
      {"429 until a date gone by", server.Url("/429past"), LastFetchStatus::Failure,
       FetchFailureReason::Throttled, "", 0},
      {"429 without Retry-After", server.Url("/429bare"), LastFetchStatus::Failure,
       FetchFailureReason::Throttled, "", 60},
      {"not JSON", server.Url("/text"), LastFetchStatus::Failure, FetchFailureReason::Error,
       "/text: not valid JSON (error at byte 1)", 0},
      {"JSON array", server.Url("/array"), LastFetchStatus::Failure, FetchFailureReason::Error,
       "/array: a JSON array where an object of keys was expected", 0},
      {"refused", refused, LastFetchStatus::Failure, FetchFailureReason::Error,
       "/cfg: no answer (Connection refused)", 0},
      {"a key in the query stays out of the log", server.Url("/500?key=s3cr3t"),
       LastFetchStatus::Failure, FetchFailureReason::Error, "/500: HTTP status 500", 0},
      {"a space in the URL", server.Url("/ok x"), LastFetchStatus::Failure,
       FetchFailureReason::Error, "refusing the URL: the URL holds a space", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is shared by all rows, so each one counts from where the last one stopped.
    int before = Warnings();
    ConfigInfo info = FetchFrom({.remoteSource = c.url});
    EXPECT_EQ(info.FetchStatus, c.status);
    EXPECT_EQ(info.FailureReason, c.reason);
    // Only a fetch that brought a document ends completed: the game's
    // "Fetch completed successfully!" follows that alone.
    EXPECT_FALSE(fetchCompleted_);
    // A date is a fixed moment, so it is compared as such: it stays 00:02:00 however far the clock
    // had moved when this row's fetch began.
    if (c.throttledFor < 0) {  // the date the server gave
      EXPECT_EQ(FormatDateTime(info.ThrottledEndTime), "2026-01-01 00:02:00");
    } else if (c.reason == FetchFailureReason::Throttled) {
      // The comparison is exact. Counting from the step at which the answer arrived would give a
      // little more than 120 s and fail.
      EXPECT_EQ(info.ThrottledEndTime - fetchStarted_,
                std::chrono::seconds(static_cast<int>(c.throttledFor)));
    }
    // The first character is the terminating zero when the text is "", which marks a row that must
    // leave the log alone.
    if (*c.warning) {
      EXPECT_EQ(Warnings(), before + 1);
      EXPECT_NE(LastWarning().find(c.warning), std::string::npos) << LastWarning();
      // Only the row with a key in its query can fail here, but the check costs nothing for the
      // others.
      EXPECT_EQ(LastWarning().find("s3cr3t"), std::string::npos);
    } else {
      EXPECT_EQ(Warnings(), before);
    }
  }
}

TEST_F(RemoteConfigTest, ASilentServerIsAFailureWithOneWarningNamingTheTimeOut) {
  TW_SKIP_IN_WEB_BUILD("needs a loopback server on a thread");
  LoopbackServer server;
  // The limit is 0.3 s against an answer that takes 0.9 s. The test does a single fetch on a fresh
  // fixture, so the warnings below are counted without a starting value.
  ConfigInfo info = FetchFrom({.remoteSource = server.Url("/slow"), .fetchTimeout = 0.3});
  EXPECT_EQ(info.FetchStatus, LastFetchStatus::Failure);
  EXPECT_FALSE(fetchCompleted_);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_NE(LastWarning().find("/slow: no answer within 0.3 s"), std::string::npos)
      << LastWarning();
}

TEST(HttpDate, EachOfTheThreeFormsAndNothingElse) {
  using namespace std::chrono;
  // The three spellings of this one moment must all give the same value; the last of them pads the
  // day with a space and names no zone.
  const SystemTime nov6 = sys_days{1994y / 11 / 6} + 8h + 49min + 37s;
  struct Case {
    const char* text;
    bool ok;
    SystemTime when;
  };
  // A two-digit year is placed in a century: 94 gives 1994 and 30 gives 2030. A bare "120" is
  // refused because it is no date, so a Retry-After in seconds has to be read apart from this
  // parser.
  const Case cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", true, nov6},
      {"Sunday, 06-Nov-94 08:49:37 GMT", true, nov6},
      {"Sun Nov  6 08:49:37 1994", true, nov6},
      {"Thu, 01 Jan 2026 00:02:00 GMT", true, sys_days{2026y / 1 / 1} + 2min},
      {"Tuesday, 01-Jan-30 00:00:00 GMT", true, sys_days{2030y / 1 / 1}},
      {"Sun, 06 Nov 1994 08:49:37 UTC", false, {}},    // only GMT is written
      {"Sun, 06 Nov 1994 08:49:37 GMT x", false, {}},  // nothing may follow
      {"Sun, 31 Feb 1994 08:49:37 GMT", false, {}},    // no such day
      {"Sun, 06 Foo 1994 08:49:37 GMT", false, {}},
      {"Sun, 06 Nov 1994 24:00:00 GMT", false, {}},
      {"120", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SystemTime when{};
    EXPECT_EQ(SimRemoteConfig::ParseHttpDate(c.text, when), c.ok);
    // The time is compared only after a successful parse; what a refused text leaves in it is not
    // laid down.
    if (c.ok) {
      EXPECT_EQ(when, c.when);
    }
  }
}

TEST_F(RemoteConfigTest, FileAndBundledSources) {
  TW_SKIP_IN_WEB_BUILD("reads files, which the web build fetches as URLs");
  struct Case {
    const char* name;
    SimConfig config;
    LastFetchStatus status;
    const char* warning;
  };
  // The files are written while this table is built, before the first fetch. The damaged text is 6
  // bytes long, so the error at byte 7 is the point just past its end. The big file holds 1048576
  // letters and 9 bytes around them, 9 more than 1 MiB, and is otherwise valid JSON, so only its
  // size can refuse it. The nested text opens 100000 arrays against a limit of 64.
  const Case cases[] = {
      {"file",
       {.remoteSource = TempFile("rc_good.json", R"({"a": 1})")},
       LastFetchStatus::Success,
       ""},
      {"damaged file",
       {.remoteSource = TempFile("rc_bad.json", R"({"a": )")},
       LastFetchStatus::Failure,
       "rc_bad.json: not valid JSON (error at byte 7)"},
      {"missing file",
       {.remoteSource = ::testing::TempDir() + "/rc_none.json"},
       LastFetchStatus::Failure,
       "rc_none.json' does not exist"},
      {"a file over 1 MiB",
       {.remoteSource = TempFile("rc_big.json", "{\"a\": \"" + std::string(1 << 20, 'x') + "\"}")},
       LastFetchStatus::Failure,
       "rc_big.json' is larger than 1 MiB"},
      {"bundled", {.bundledDocument = R"({"a": 1})"}, LastFetchStatus::Success, ""},
      // What a hostile or broken server might send must not bring the game down.
      {"a number too large for a double",
       {.bundledDocument = R"({"a": 1E999999})"},
       LastFetchStatus::Failure,
       "not valid JSON"},
      {"nested far too deep",
       {.bundledDocument = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
       LastFetchStatus::Failure,
       "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int before = Warnings();
    EXPECT_EQ(FetchFrom(c.config).FetchStatus, c.status);
    // Exactly one more line for a failure and none for a success, so a repeated warning fails too.
    EXPECT_EQ(Warnings(), before + (*c.warning ? 1 : 0));
    if (*c.warning) {
      EXPECT_NE(LastWarning().find(c.warning), std::string::npos) << LastWarning();
    }
  }
}

// A bundled document needs neither server nor file, so this test has no skip and runs in the web
// build as well.
TEST_F(RemoteConfigTest, ValueViews) {
  const char* doc = R"({"t": true, "f": false, "ts": "true", "one": "1", "yes": "yes", "zero": 0,
      "n1": 1, "half": 2.5, "nul": null, "obj": {"a": 1}, "arr": [1]})";
  SimServices sims(e, {.bundledDocument = doc, .headless = true}, Sandbox{});
  RemoteConfig& rc = *e.Sdk().remoteConfig;
  bool fetched = false;
  rc.FetchAsync(0).ContinueWith([&](const Task<>&) { fetched = true; });
  ASSERT_TRUE(StepUntil([&] { return fetched; }));
  // Until this call GetValue would still give the values from before the fetch.
  rc.ActivateAsync();
  struct Case {
    const char* key;
    const char* text;
    bool boolean;
  };
  // The boolean is true for true, "true", "1" and 1, and false for the rest, "yes" and 2.5
  // included. An object's text is written anew, so the space in {"a": 1} is gone. A null reads as
  // "null", while a missing key reads as "".
  const Case cases[] = {
      {"t", "true", true},    {"f", "false", false},
      {"ts", "true", true},   {"one", "1", true},
      {"yes", "yes", false},  {"zero", "0", false},
      {"n1", "1", true},      {"half", "2.5", false},
      {"nul", "null", false}, {"obj", R"({"a":1})", false},
      {"arr", "[1]", false},  {"missing", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ConfigValue v = rc.GetValue(c.key);
    EXPECT_EQ(v.StringValue, c.text);
    EXPECT_EQ(v.BooleanValue, c.boolean);
  }
}

}  // namespace
}  // namespace tw::test
