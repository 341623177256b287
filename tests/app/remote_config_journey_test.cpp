// The boot against configuration servers that mean harm, and over https,
// through the executable: whatever the server does, the game reaches the
// home screen with one warning, in the memory of an ordinary boot, and ends
// when its run does.
// Desktop only: the web build fetches through the browser, with no client or
// OpenSSL of ours to test.
#ifndef __EMSCRIPTEN__
#include <httplib.h>

#include "app/binary_fixture.h"
#include "content/RemoteConfigDocument.h"
#include "sim/hostile_server.h"
#include "sim/test_pki.h"

namespace tw {
namespace {

using test::HostileServer;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> Warnings(const std::string& out) {
  std::vector<std::string> w;
  for (const std::string& l : Lines(out))
    if (l.rfind("[warning] ", 0) == 0) w.push_back(l);
  return w;
}

// Whether the home screen's shop button is up, wherever it sits.
bool ShopButtonShown(const DumpFile& home) {
  for (const auto& o : home.doc["objects"]) {
    const std::string path = o.value("path", "");
    if (path.size() >= 11 && path.compare(path.size() - 11, 11, "/OnShopOpen") == 0)
      return o.value("active", false);
  }
  ADD_FAILURE() << "no shop button in " << home.doc.dump();
  return false;
}

// Every line of the log carries its level.
void ExpectEveryLineLevelled(const std::string& out) {
  for (const std::string& l : Lines(out))
    EXPECT_TRUE(l.rfind("[info] ", 0) == 0 || l.rfind("[warning] ", 0) == 0 ||
                l.rfind("[error] ", 0) == 0)
        << l;
}

// Whatever the server does wrong, the failed fetch is one warning and the
// game's one line after it, and no "Fetch completed successfully!".
TEST_F(Binary, AHostileConfigurationServerCostsOneWarningAndNothingElse) {
  // An ordinary boot first: the memory and the time to beat.
  auto start = Clock::now();
  Outcome plain = Run({"--headless", "--seconds", "12", "--prefs", File("plain.json")});
  const double plainSeconds = Since(start);
  ASSERT_EQ(plain.code, 0) << plain.out << plain.err;
  ASSERT_TRUE(HasLine(plain.out, "[info] loaded scene \"2.Home\"")) << plain.out;

  auto answers = test::HostileAnswers(/*dripSeconds=*/1);
  answers["/500"] = [](const HostileServer::Conn& c) {
    c.Send("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
  };
  answers["/text"] = [](const HostileServer::Conn& c) {
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  };
  HostileServer server(answers);
  const std::string refused = [] {
    HostileServer gone({});
    return gone.Url("/cfg");
  }();
  struct Case {
    const char* name;
    std::string url;
    const char* why;  // what the warning says after the URL
    double takes;     // the fetch's own seconds: its limit
  };
  const Case cases[] = {
      {"endless", server.Url("/endless"), "the body is larger than 1 MiB", 0},
      {"bomb", server.Url("/bomb"), "the body is larger than 1 MiB", 0},
      {"100mb", server.Url("/100mb"), "the body is larger than 1 MiB", 0},
      {"drip", server.Url("/drip"), "the answer did not arrive within 10 s", 10},
      {"silent", server.Url("/silent"), "no answer within 5 s", 5},
      {"500", server.Url("/500"), "HTTP status 500", 0},
      {"text", server.Url("/text"), "not valid JSON", 0},
      {"refused", refused, "no answer (Connection refused)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start = Clock::now();
    Outcome o = Run({"--headless", "--seconds", "12", "--prefs",
                     File(std::string("p_") + c.name + ".json"), "--remote-config", c.url});
    const double seconds = Since(start);
    EXPECT_EQ(o.code, 0) << o.out << o.err;
    // The simulated clock stands still while the fetch holds it, so 12 s
    // of run reach home after any fetch.
    EXPECT_TRUE(HasLine(o.out, "[info] loaded scene \"2.Home\"")) << o.out;
    const std::vector<std::string> w = Warnings(o.out);
    ASSERT_EQ(w.size(), 1u) << o.out;
    EXPECT_EQ(w[0].rfind("[warning] remote config: " + c.url + ": " + c.why, 0), 0u) << w[0];
    // Besides the scenes loading, the warning and the game's one line are all.
    std::vector<std::string> said;
    for (const std::string& l : Lines(o.out))
      if (l.rfind("[info] loaded scene ", 0) != 0) said.push_back(l);
    EXPECT_EQ(said, (std::vector<std::string>{w[0], "[info] Fetch failed for unknown reason"}))
        << o.out;
    ExpectEveryLineLevelled(o.out);
    EXPECT_LE(o.peakKiB, plain.peakKiB + 40 * 1024) << "ordinary boot: " << plain.peakKiB;
    EXPECT_LE(seconds, c.takes + plainSeconds + 1) << "ordinary boot: " << plainSeconds << " s";
  }
}

TEST_F(Binary, QuittingAWindowMidFetchEndsAtOnce) {
  HostileServer server(test::HostileAnswers(1));
  extraEnv = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
  const auto start = Clock::now();
  Outcome o = Run(
      {"--seconds", "1", "--prefs", File("prefs.json"), "--remote-config", server.Url("/silent")});
  EXPECT_EQ(o.code, 0) << o.out << o.err;
  // The server would keep the fetch for its 5 s; the run ends at 1 s.
  EXPECT_LT(Since(start), 1 + 1.5) << o.out;
  EXPECT_TRUE(Warnings(o.out).empty()) << o.out;
}

TEST_F(Binary, AnHttpsConfigurationIsAppliedWhenTrustedAndWarnedOfOnceWhenNot) {
  test::TestPki pki(dir.string()), stranger(dir.string(), "Another CA");
  extraEnv = {"SSL_CERT_FILE=" + pki.CaFile()};
  // The game's own configuration, served with the shop button hidden.
  nlohmann::json config = nlohmann::json::parse(BundledRemoteConfig());
  config["Show_ShopButton"] = false;
  for (bool trusted : {true, false}) {
    SCOPED_TRACE(trusted ? "trusted" : "untrusted");
    const test::TestPki::Leaf leaf = (trusted ? pki : stranger).Issue("IP:127.0.0.1");
    httplib::SSLServer server(leaf.cert.c_str(), leaf.key.c_str());
    server.Get("/config.json", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(config.dump(), "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/config.json";
    Outcome o = Run({"--headless", "--seconds", "12", "--prefs",
                     File(trusted ? "t.json" : "u.json"), "--remote-config", url, "--dump",
                     "11:" + File(trusted ? "t_home.json" : "u_home.json")});
    server.stop();
    serving.join();
    EXPECT_EQ(o.code, 0) << o.out << o.err;
    EXPECT_TRUE(HasLine(o.out, "[info] loaded scene \"2.Home\"")) << o.out;
    const DumpFile home(File(trusted ? "t_home.json" : "u_home.json"));
    if (trusted) {
      EXPECT_TRUE(HasLine(o.out, "[info] Fetch completed successfully!")) << o.out;
      EXPECT_TRUE(Warnings(o.out).empty()) << o.out;
      // The served configuration hides the shop button.
      EXPECT_FALSE(ShopButtonShown(home));
    } else {
      const std::vector<std::string> w = Warnings(o.out);
      ASSERT_EQ(w.size(), 1u) << o.out;
      EXPECT_EQ(w[0], "[warning] remote config: " + url +
                          ": the server's certificate was refused (unable to get local issuer "
                          "certificate)");
      EXPECT_TRUE(ShopButtonShown(home));
    }
  }
}

}  // namespace
}  // namespace tw

#endif  // __EMSCRIPTEN__
