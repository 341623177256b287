// The boot as a player's first start goes, through the executable: the remote
// configuration, consent, push, both ad networks, the update prompt, the
// loading screen and the home screen.
#include <httplib.h>

#include <thread>

#include "app/binary_fixture.h"

namespace tw {
namespace {

// The index of the first line at or after `from` that starts with `prefix`, or -1.
int Find(const std::vector<std::string>& lines, const std::string& prefix, int from = 0) {
  for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

nlohmann::json Dump(const fs::path& p) { return nlohmann::json::parse(ReadAll(p)); }

bool ShowsCard(const nlohmann::json& dump, const std::string& kind) {
  for (const auto& o : dump["overlays"])
    if (o["kind"] == kind) return true;
  return false;
}

const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

TEST_F(Binary, AFirstStartLoadsTheConfigurationAsksForConsentAndReachesHome) {
  Outcome o = Run({"--headless", "--seconds", "15", "--prefs", File("prefs.json"), "--log",
                   File("l.txt"), "--dump", "1.5:" + File("d.json")});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  EXPECT_EQ(o.out, ReadAll(File("l.txt")));
  EXPECT_EQ(o.out.find("[error]"), std::string::npos) << o.out;
  const std::vector<std::string> lines = Lines(o.out);

  // In this order, with the work of the ad networks in between.
  int at = 0;
  for (const char* line : {"[info] loaded scene \"0.Boot\"", "[info] Fetch completed successfully!",
                           "[info] Remote data loaded and ready (last fetch time 2026-01-01 ",
                           "[info] loaded scene \"1.Loading\"", "[info] loaded scene \"2.Home\""}) {
    int found = Find(lines, line, at);
    ASSERT_GE(found, 0) << "missing after line " << at << ": " << line << "\n" << o.out;
    at = found;
  }
  for (const char* line :
       {"[info] Unity Ads initialization complete.", "[info] Loading the interstitial ad.",
        "[info] Loading the rewarded interstitial ad.", "[info] App open ad loaded",
        "[info] Received Registration Token: ", "[info] Received a new message from: news"})
    EXPECT_GE(Find(lines, line), 0) << line << "\n" << o.out;

  // The consent form is up over the loading screen until the player answers.
  EXPECT_TRUE(ShowsCard(Dump(File("d.json")), "consent"));
  EXPECT_FALSE(fs::exists(File("prefs.json.consent.json")));
}

TEST_F(Binary, AConsentAnswerIsKeptSoTheNextStartDoesNotAskAgain) {
  WriteAll(File("s.txt"), "at 0 wait ConsentYes 10\nafter 0.5 press ConsentYes\n");
  Outcome first = Run({"--headless", "--seconds", "4", "--prefs", File("prefs.json"), "--script",
                       File("s.txt")});
  ASSERT_EQ(first.code, 0) << first.out << first.err;
  EXPECT_NE(ReadAll(File("prefs.json.consent.json")).find("consent"), std::string::npos);

  Outcome second = Run({"--headless", "--seconds", "4", "--prefs", File("prefs.json"), "--dump",
                        "1.5:" + File("d.json")});
  ASSERT_EQ(second.code, 0) << second.out << second.err;
  EXPECT_FALSE(ShowsCard(Dump(File("d.json")), "consent"));
}

TEST_F(Binary, OfflineTheBootReachesHomeWithoutFetchConsentOrPush) {
  Outcome o = Run({"--headless", "--offline", "--seconds", "12", "--prefs", File("prefs.json"),
                   "--dump", "1.5:" + File("d.json")});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  const std::vector<std::string> lines = Lines(o.out);
  EXPECT_GE(Find(lines, "[info] loaded scene \"2.Home\""), 0) << o.out;
  for (const char* word : {"Fetch", "Remote data", "Registration Token", "message from", "Unity Ads",
                           "interstitial ad", "App open"})
    EXPECT_EQ(o.out.find(word), std::string::npos) << word << "\n" << o.out;
  const nlohmann::json d = Dump(File("d.json"));
  EXPECT_TRUE(d["overlays"].empty()) << d.dump();
}

// A configuration server on the loopback interface, for as long as the test.
struct ConfigServer {
  httplib::Server server;
  std::thread thread;
  int port = 0;

  explicit ConfigServer(std::string body) {
    server.Get("/config.json", [body](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/json");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~ConfigServer() {
    server.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/config.json"; }
};

TEST_F(Binary, AServedNewerVersionHoldsTheBootOnTheUpdatePromptUntilItIsClosed) {
  nlohmann::json config = {{"_Ask_For_Update", true},
                           {"Live_Version", "9.9.9"},
                           {"Update_TitleText", "Version 9.9.9 is here"},
                           {"Update_DescriptionText", "New walls!"},
                           {"Update_ButtonText", "GET IT"},
                           {"MyPlayStoreLink", "https://play.google.com/store/apps/details?id=t"},
                           {"GDPR_Status", false},
                           {"_Can_ShowAds", false}};
  ConfigServer server(config.dump());
  WriteAll(File("s.txt"),
           "at 0 wait PopUpObj 10\n"
           "after 3 dump " + File("waiting.json") + "\n"
           "after 0 press UpdateApp\n"
           "after 0 press CloseMenu\n"
           "after 0.6 dump " + File("closing.json") + "\n"
           "after 1 dump " + File("loading.json") + "\n"
           "after 0 quit\n");
  Outcome o = Run({"--headless", "--seconds", "30", "--prefs", File("prefs.json"),
                   "--remote-config", server.Url(), "--script", File("s.txt")});
  ASSERT_EQ(o.code, 0) << o.out << o.err;

  const nlohmann::json waiting = Dump(File("waiting.json"));
  EXPECT_EQ(waiting["scene"], "0.Boot") << "the boot waits for the player";
  const nlohmann::json* title = Object(waiting, "UpdateCanvas/PopUpObj/Card/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*title)["text"], "Version 9.9.9 is here");
  const nlohmann::json* label = Object(waiting, "UpdateCanvas/PopUpObj/Card/UpdateApp/Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ((*label)["text"], "GET IT");
  EXPECT_NE(o.out.find("[info] open link: https://play.google.com/store/apps/details?id="),
            std::string::npos)
      << o.out;
  EXPECT_EQ(Dump(File("closing.json"))["scene"], "0.Boot") << "the prompt takes a second to go";
  EXPECT_EQ(Dump(File("loading.json"))["scene"], "1.Loading");
}

}  // namespace
}  // namespace tw
