// The remote configuration over https: a server on the loopback address with
// certificates from a CA each test makes itself. A trusted certificate that
// names the host gives the document; anything else is one warning naming why.
// Desktop only: the web build fetches through the browser, with no client or
// OpenSSL of ours to test.
#ifndef __EMSCRIPTEN__
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "sim/SimHttp.h"
#include "sim/SimRemoteConfig.h"
#include "sim_fixture.h"
#include "test_pki.h"
#include "web_support.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for as long as it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied at once, because the pointer from getenv need not stay good after
    // the setenv below. An unset variable leaves old_ empty, which the destructor tells apart from
    // one that was set to "".
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would put the old value back a second time, at the wrong moment.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

constexpr const char* kDocument = R"({"_Can_ShowAds": true, "Show_Rating_After": "12"})";

// One server: https with `leaf`, or plain http without one.
class ConfigServer {
 public:
  explicit ConfigServer(const TestPki::Leaf* leaf) {
    if (leaf)
      server_ = std::make_unique<httplib::SSLServer>(leaf->cert.c_str(), leaf->key.c_str());
    else
      server_ = std::make_unique<httplib::Server>();
    // The route is in place before the thread below starts serving. The lambda captures nothing,
    // as kDocument is a constant.
    server_->Get("/cfg", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kDocument, "application/json");
    });
    // The system picks a free port and the call returns it, so port_ is known before the thread
    // starts and Url() can be used as soon as the constructor is done.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  // stop() makes listen_after_bind return, which lets join() finish. Without the join, destroying
  // a running std::thread would end the whole test program.
  ~ConfigServer() {
    server_->stop();
    thread_.join();
  }
  // The scheme is https even when the server has no leaf. That mismatch is what the "speaks no
  // TLS" case tests: the client opens a handshake and meets plain http.
  std::string Url(const char* host = "127.0.0.1") const {
    return std::string("https://") + host + ":" + std::to_string(port_) + "/cfg";
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
};

class Https : public SimTest {
 protected:
  void SetUp() override {
    TW_SKIP_IN_WEB_BUILD("the web build fetches through the browser");
    // The process id keeps test programs running side by side out of each other's folders. Tests
    // within one process reuse the name, which works because TearDown removes the folder.
    dir_ = fs::path(::testing::TempDir()) / ("tw_https_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    pki_.emplace(dir_.string());
    // The second CA needs a name of its own: TestPki derives its file names from it, and both
    // write into the same folder.
    stranger_.emplace(dir_.string(), "Somebody else's CA");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::optional<TestPki> pki_, stranger_;
};

TEST_F(Https, OnlyATrustedUnexpiredCertificateForTheHostGivesTheDocument) {
  const TestPki::Leaf ip = pki_->Issue("IP:127.0.0.1");
  const TestPki::Leaf name = pki_->Issue("DNS:localhost");
  // Valid from 30 days ago until yesterday, so only the date is wrong: address and signer are both
  // right.
  const TestPki::Leaf expired = pki_->Issue("IP:127.0.0.1", -30, -1);
  const TestPki::Leaf otherHost = pki_->Issue("DNS:config.example");
  const TestPki::Leaf otherCa = stranger_->Issue("IP:127.0.0.1");
  // WriteHashedInto only writes a file, so the folder has to exist first.
  fs::create_directories(dir_ / "trusted");
  const std::string hashed = pki_->WriteHashedInto((dir_ / "trusted").string());

  struct Case {
    const char* name;
    const TestPki::Leaf* leaf;  // none: a plain http server
    const char* host;
    std::string certFile, certDir;
    const char* failure;  // "" for the document
  };
  // In the SSL_CERT_DIR row the certificate file names none.pem, which is never written, so trust
  // can come only from the hashed folder. Each refused row spoils one thing and keeps the rest
  // right, so the reason it expects has a single cause.
  const Case cases[] = {
      {"trusted, for the address", &ip, "127.0.0.1", pki_->CaFile(), "", ""},
      {"trusted, for the name", &name, "localhost", pki_->CaFile(), "", ""},
      {"trusted through SSL_CERT_DIR", &ip, "127.0.0.1", (dir_ / "none.pem").string(), hashed, ""},
      {"signed by a CA nobody trusts", &otherCa, "127.0.0.1", pki_->CaFile(), "",
       "the server's certificate was refused (unable to get local issuer certificate)"},
      {"expired", &expired, "127.0.0.1", pki_->CaFile(), "",
       "the server's certificate was refused (certificate has expired)"},
      {"for another host", &otherHost, "127.0.0.1", pki_->CaFile(), "",
       "the server's certificate was refused (IP address mismatch)"},
      {"for another name", &ip, "localhost", pki_->CaFile(), "",
       "the server's certificate was refused (hostname mismatch)"},
      {"a server that speaks no TLS", nullptr, "127.0.0.1", pki_->CaFile(), "",
       "the TLS handshake failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigServer server(c.leaf);
    ScopedEnv file("SSL_CERT_FILE", c.certFile);
    // Both variables are set for every case, so the machine's own certificates cannot decide a
    // result. Without a folder of its own, a case gets a path that is never created.
    ScopedEnv folder("SSL_CERT_DIR", c.certDir.empty() ? (dir_ / "empty").string() : c.certDir);
    http::Target t;
    std::string why;
    ASSERT_TRUE(http::ParseUrl(server.Url(c.host), t, why)) << why;
    http::Canceller cancel;
    http::Limits limits;
    http::Answer a = http::Get(t, limits, cancel);
    if (*c.failure) {
      EXPECT_FALSE(a.ok);
      // rfind with position 0 matches only at the start, so a failure may carry more detail after
      // the expected text.
      EXPECT_EQ(a.failure.rfind(c.failure, 0), 0u) << a.failure;
      EXPECT_EQ(a.failure.find('\n'), std::string::npos);
    } else {
      EXPECT_TRUE(a.ok) << a.failure;
      EXPECT_EQ(a.status, 200);
      EXPECT_EQ(a.body, kDocument);
    }
  }
}

TEST_F(Https, TheClientAppliesATrustedDocumentAndWarnsOnceOtherwise) {
  const TestPki::Leaf good = pki_->Issue("IP:127.0.0.1");
  const TestPki::Leaf bad = stranger_->Issue("IP:127.0.0.1");
  ScopedEnv file("SSL_CERT_FILE", pki_->CaFile());
  for (const TestPki::Leaf* leaf : {&good, &bad}) {
    SCOPED_TRACE(leaf == &good ? "trusted" : "untrusted");
    ConfigServer server(leaf);
    // The query is added here but left out of the warning expected below. As that line is compared
    // whole, a key that reached the log would fail the test.
    SimServices sims(e, {.remoteSource = server.Url() + "?key=s3cr3t", .headless = true},
                     Sandbox{});
    RemoteConfig& rc = *e.Sdk().remoteConfig;
    // The logger belongs to the fixture's e and keeps its lines over both passes, so warnings are
    // counted from here.
    const int before = Warnings();
    bool done = false, completed = false;
    rc.FetchAsync(0).ContinueWithOnMainThread(e.MainThread(), [&](const Task<>& t) {
      done = true;
      completed = t.IsCompletedSuccessfully();
    });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    if (leaf == &good) {
      EXPECT_TRUE(completed);
      EXPECT_EQ(rc.Info().FetchStatus, LastFetchStatus::Success);
      rc.ActivateAsync();
      EXPECT_EQ(rc.GetValue("Show_Rating_After").StringValue, "12");
      EXPECT_EQ(Warnings(), before);
    } else {
      EXPECT_FALSE(completed);
      EXPECT_EQ(rc.Info().FetchStatus, LastFetchStatus::Failure);
      ASSERT_EQ(Warnings(), before + 1);
      const std::string& w = e.Logger().Lines().back();
      EXPECT_EQ(w, "[warning] remote config: " + server.Url() +
                       ": the server's certificate was refused (unable to get local issuer "
                       "certificate)");
    }
  }
}

}  // namespace
}  // namespace tw::test

#endif  // __EMSCRIPTEN__
