// The remote configuration's HTTP client against servers that misbehave:
// every fetch ends within its byte and time limits with one reason, and a
// fetch under way ends the moment the game quits.
// Desktop only: the web build fetches through the browser, with no client or
// OpenSSL of ours to test.
#ifndef __EMSCRIPTEN__
#include <chrono>
#include <thread>

#include "hostile_server.h"
#include "sim/SimHttp.h"
#include "sim/SimRemoteConfig.h"
#include "sim_fixture.h"
#include "web_support.h"

namespace tw::test {
namespace {

using Conn = HostileServer::Conn;
using Clock = std::chrono::steady_clock;

// Measured on the steady clock, which a change of the system's time does not move.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Nobody fires this canceller, so only the limits or the server can end the fetch. The check is an
// EXPECT because ASSERT cannot be used in a function that returns a value.
http::Answer GetFrom(const std::string& url, const http::Limits& limits) {
  http::Target t;
  std::string why;
  EXPECT_TRUE(http::ParseUrl(url, t, why)) << why;
  http::Canceller cancel;
  return http::Get(t, limits, cancel);
}

// Adds to the shared hostile answers those that test one rule of the client each, some of them
// well formed. The drip sends its 40 bytes 0.1 s apart, about 4 s in all.
std::map<std::string, HostileServer::Answer> Answers() {
  auto a = HostileAnswers(0.1);
  // The blank line that ends the headers never comes. A filler line is 112 bytes, so 64 KiB are
  // passed within 586 lines.
  a["/headers"] = [](const Conn& c) {
    if (!c.Send("HTTP/1.1 200 OK\r\n")) return;
    while (c.Send("X-Filler: " + std::string(100, 'h') + "\r\n")) {
    }
  };
  // Framing that outweighs what it carries: a byte of body per chunk.
  a["/framing"] = [](const Conn& c) {
    if (!c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
    std::string chunks;
    // Six bytes on the wire carry one of body. At 4 MiB received the body is only about 0.7 MiB,
    // so the limit on the whole answer is reached before the 1 MiB limit on the body.
    for (int i = 0; i < 4096; ++i) chunks += "1\r\n \r\n";
    while (c.Send(chunks)) {
    }
  };
  a["/gzip"] = [](const Conn& c) {
    // {"a": 1} followed by zeros would not parse; a plain document, gzipped.
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper in place of its own.
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string doc = R"({"Show_Rating_After": "12"})", out(256, '\0');
    z.next_in = reinterpret_cast<Bytef*>(doc.data());
    z.avail_in = static_cast<uInt>(doc.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // One call is enough, as the short document fits the 256 bytes of output; the unused rest is
    // cut off next.
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    c.Send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
           std::to_string(out.size()) + "\r\n\r\n" + out);
  };
  // The document is split inside the object, 5 bytes and then 3, so it parses only if the client
  // joins the chunks without their framing.
  a["/chunked"] = [](const Conn& c) {
    c.Send(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"a\":\r\n3\r\n "
        "1}\r\n0\r\n\r\n");
  };
  // Promises 100 bytes and sends 7; the server then closes the connection.
  a["/short"] = [](const Conn& c) {
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"a\": 1");
  };
  a["/garbage"] = [](const Conn& c) { c.Send("HELLO THERE\r\n\r\n"); };
  a["/zstd"] = [](const Conn& c) {
    c.Send("HTTP/1.1 200 OK\r\nContent-Encoding: zstd\r\nContent-Length: 4\r\n\r\n(\xb5/\xfd");
  };
  // With neither a length nor chunks, the body lasts until the connection closes. Up to 62.5 MiB
  // would follow, so the client has to count as it reads.
  a["/until-closed"] = [](const Conn& c) {
    if (!c.Send("HTTP/1.0 200 OK\r\n\r\n{")) return;
    const std::string block(1 << 16, ' ');
    for (int i = 0; i < 1000 && c.Send(block); ++i) {
    }
  };
  a["/404"] = [](const Conn& c) {
    // The body of an answer that is not a 200 is never read, however long.
    if (!c.Send("HTTP/1.1 404 Not Found\r\nContent-Length: 100000000\r\n\r\n")) return;
    // The connection stays open with no body sent, so a client that waited for the body would time
    // out and not report the 404.
    c.Pause(120);
  };
  return a;
}

TEST(HttpClient, EveryAnswerEndsWithinItsLimitsWithOneReason) {
  TW_SKIP_IN_WEB_BUILD("needs a loopback server on a thread");
  HostileServer server(Answers());
  http::Limits quick;
  // A single wait may take 0.3 s and the whole fetch 0.8 s. The silent server runs into the first;
  // the drip sends a byte every 0.1 s, never trips it, and is stopped by the second.
  quick.stepSeconds = 0.3;
  quick.totalSeconds = 0.8;
  struct Case {
    const char* path;
    const char* failure;  // "" for an answer that is taken
    int status;           // of an answer that is taken
    const char* body;
  };
  // The bomb is about a quarter of a MiB on the wire and 256 MiB inflated, so its failure shows
  // that the body's limit counts inflated bytes.
  const Case cases[] = {
      {"/endless", "the body is larger than 1 MiB", 0, ""},
      {"/bomb", "the body is larger than 1 MiB", 0, ""},
      {"/100mb", "the body is larger than 1 MiB", 0, ""},
      {"/until-closed", "the body is larger than 1 MiB", 0, ""},
      {"/headers", "the headers are larger than 64 KiB", 0, ""},
      {"/framing", "the answer is larger than 4 MiB", 0, ""},
      {"/drip", "the answer did not arrive within 0.8 s", 0, ""},
      {"/silent", "no answer within 0.3 s", 0, ""},
      {"/short", "the answer ended before its body did", 0, ""},
      {"/garbage", "no HTTP answer", 0, ""},
      {"/zstd", "the body is in an encoding the game cannot read", 0, ""},
      {"/gzip", "", 200, R"({"Show_Rating_After": "12"})"},
      {"/chunked", "", 200, R"({"a": 1})"},
      {"/404", "", 404, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto start = Clock::now();
    http::Answer a = GetFrom(server.Url(c.path), quick);
    // Well before any of these servers would have finished on its own.
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_EQ(a.failure, c.failure);
    // An answer counts as ok when it arrived whole and readable, whatever its status, so the 404
    // is ok too.
    EXPECT_EQ(a.ok, !*c.failure);
    if (a.ok) {
      EXPECT_EQ(a.status, c.status);
    }
    // A failed fetch hands over no body, even when part of one had arrived.
    EXPECT_EQ(a.body, c.body);
  }
}

TEST(HttpClient, URLs) {
  struct Case {
    const char* url;
    const char* why;  // "" when taken
    bool tls;
    const char* host;
    int port;
    const char* path;
  };
  // The port defaults to 80 or 443 by scheme, a missing path becomes a slash, and the user name,
  // password and fragment are dropped. A line break is refused because in the request it would
  // start a header of its own.
  const Case cases[] = {
      {"http://example.org", "", false, "example.org", 80, "/"},
      {"https://example.org", "", true, "example.org", 443, "/"},
      {"https://user:pw@cfg.example:8443/a/b?key=1#top", "", true, "cfg.example", 8443,
       "/a/b?key=1"},
      {"http://127.0.0.1:9?x", "", false, "127.0.0.1", 9, "/?x"},
      {"ftp://example.org/", "only http:// and https:// URLs are fetched", false, "", 0, ""},
      {"http://example.org:0/", "the port is not a number from 1 to 65535", false, "", 0, ""},
      {"http://example.org:65536/", "the port is not a number from 1 to 65535", false, "", 0, ""},
      {"http://exa_mple.org/", "the host name is not a plain name or address", false, "", 0, ""},
      {"http:///path", "the host name is not a plain name or address", false, "", 0, ""},
      {"http://example.org/a b", "the URL holds a space or a control character", false, "", 0, ""},
      {"http://example.org/\r\nX-Injected: 1", "the URL holds a space or a control character",
       false, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    http::Target t;
    std::string why;
    EXPECT_EQ(http::ParseUrl(c.url, t, why), !*c.why);
    EXPECT_EQ(why, c.why);
    if (*c.why) continue;
    EXPECT_EQ(t.tls, c.tls);
    EXPECT_EQ(t.host, c.host);
    EXPECT_EQ(t.port, c.port);
    EXPECT_EQ(t.path, c.path);
  }
}

// The silent server is cancelled while the client waits for a first byte, the drip in the middle
// of an answer.
TEST(HttpClient, CancellingEndsEveryWaitAtOnce) {
  TW_SKIP_IN_WEB_BUILD("needs a loopback server on a thread");
  HostileServer server(Answers());
  http::Limits patient;
  // Far longer than the 5 s allowed below, so the limits cannot be what ends the fetch.
  patient.stepSeconds = 60;
  patient.totalSeconds = 60;
  for (const char* path : {"/silent", "/drip"}) {
    SCOPED_TRACE(path);
    http::Target t;
    std::string why;
    ASSERT_TRUE(http::ParseUrl(server.Url(path), t, why));
    // A cancelled canceller stays cancelled, so each path gets a new one.
    http::Canceller cancel;
    std::thread quit([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      cancel.Cancel();
    });
    const auto start = Clock::now();
    http::Answer a = http::Get(t, patient, cancel);
    EXPECT_LT(SecondsSince(start), 5.0);
    quit.join();
    EXPECT_FALSE(a.ok);
    // For the drip the time alone would prove little, as it ends by itself after about 4 s; the
    // reason shows that the cancel did it.
    EXPECT_EQ(a.failure, "abandoned");
    // Once cancelled, a new fetch gives up before it starts.
    EXPECT_EQ(http::Get(t, patient, cancel).failure, "abandoned");
  }
}

class RemoteConfigLimits : public SimTest {};

// Quitting is the end of the inner block, which destroys the services while the server still keeps
// the fetch waiting.
TEST_F(RemoteConfigLimits, QuittingDuringAFetchAbandonsItWithoutAWord) {
  TW_SKIP_IN_WEB_BUILD("needs a loopback server on a thread");
  HostileServer server(Answers());
  const auto start = Clock::now();
  {
    SimServices sims(
        e, {.remoteSource = server.Url("/silent"), .fetchTimeout = 60, .fetchDeadline = 60},
        Sandbox{});
    e.Sdk().remoteConfig->FetchAsync(0);
    // Gives the fetch time to get under way before the services go.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_LT(SecondsSince(start), 5.0);
  // Runs whatever the abandoned fetch left for the main thread, so that a late warning would be
  // counted too.
  e.MainThread().Drain();
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(RemoteConfigLimits, AFinishedFetchLeavesNoThreadBehind) {
  // The bundled document is the source, so no server is needed.
  SimConfig config{.bundledDocument = R"({"a": 1})", .headless = true};
  SimRemoteConfig client(e, config);
  for (int i = 0; i < 3; ++i) {
    bool done = false;
    client.FetchAsync(0).ContinueWithOnMainThread(e.MainThread(),
                                                  [&done](const Task<>&) { done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    // Checked after each fetch, so a finished thread may not linger until the client is destroyed.
    EXPECT_EQ(client.FetchThreadsForTest(), 0u) << "after fetch " << i + 1;
  }
}

}  // namespace
}  // namespace tw::test

#endif  // __EMSCRIPTEN__
