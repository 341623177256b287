// The boot as a player's first start goes, through the executable: the remote
// configuration, consent, push, both ad networks, the update prompt, the
// loading screen and the home screen.
#include <httplib.h>

#include <thread>

#include "app/binary_fixture.h"

namespace tw {
namespace {

// The script's "after" times count from the command before, so the first dump catches the form as
// it appears and the second catches it 8 seconds later. The last dump waits for AdClose, which
// comes only once ConsentYes has been pressed.
TEST_F(Binary, AFirstStartLoadsTheConfigurationAsksForConsentAndReachesHome) {
  // The player answers the consent form 8 seconds after it shows, on the home screen.
  WriteAll(File("s.txt"),
           "at 0 wait ConsentYes 10\nafter 0 dump " + File("d.json") + "\nafter 8 dump " +
               File("waiting.json") +
               "\nafter 0.1 press ConsentYes\nafter 0 wait AdClose 10\nafter 0 dump " +
               File("app_open.json") + "\n");
  // The run has to last past the 8 seconds of waiting and the advert that follows, or the later
  // dumps would never be written.
  Outcome o = Run({"--headless", "--seconds", "20", "--prefs", File("prefs.json"), "--log",
                   File("l.txt"), "--script", File("s.txt")});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  // The log file has to match standard output byte for byte, not just line by line in meaning.
  EXPECT_EQ(o.out, ReadAll(File("l.txt")));
  EXPECT_EQ(o.out.find("[error]"), std::string::npos) << o.out;
  const std::vector<std::string> lines = Lines(o.out);

  // In this order, with the work of the ad networks in between.
  size_t at = 0;
  // Each search starts at the line where the previous one matched, so these five must appear in
  // this order. Matching by prefix leaves the time of day after "2026-01-01 " free.
  for (const char* line : {"[info] loaded scene \"0.Boot\"", "[info] Fetch completed successfully!",
                           "[info] Remote data loaded and ready (last fetch time 2026-01-01 ",
                           "[info] loaded scene \"1.Loading\"", "[info] loaded scene \"2.Home\""}) {
    size_t found = LineAt(lines, line, at, /*prefix=*/true);
    ASSERT_NE(found, std::string::npos) << "missing after line " << at << ": " << line << "\n"
                                        << o.out;
    at = found;
  }
  for (const char* line :
       {"[info] Unity Ads initialization complete.", "[info] Loading the interstitial ad.",
        "[info] Loading the rewarded interstitial ad.", "[info] App open ad loaded",
        "[info] Received Registration Token: ", "[info] Received a new message from: news"})
    EXPECT_NE(LineAt(lines, line, 0, /*prefix=*/true), std::string::npos) << line << "\n" << o.out;

  // The consent form is up over the loading screen until the player answers,
  // and no advert of any kind comes before the answer: the first app-open
  // advert follows it, over a frozen game.
  for (const char* name : {"d.json", "waiting.json"}) {
    // The same checks run on both dumps, so the trace names the one that failed.
    SCOPED_TRACE(name);
    const DumpFile d(File(name));
    ASSERT_TRUE(d.Shows("consent"));
    // The consent form has to be the only overlay, so an advert under or over it would make the
    // count 2 and fail here.
    EXPECT_EQ(d.doc["overlays"].size(), 1u) << d.doc["overlays"].dump();
  }
  // The form does not hold the scenes back: 8 seconds after it shows, with no answer yet, the home
  // screen is already loaded.
  EXPECT_EQ(DumpFile(File("waiting.json")).doc["scene"], "2.Home");
  const DumpFile appOpen(File("app_open.json"));
  EXPECT_TRUE(appOpen.Shows("advert", "app_open"));
  EXPECT_FALSE(appOpen.Shows("consent"));
  EXPECT_EQ(appOpen.doc["time_scale"], 0);
}

// Two runs of the executable share one prefs path. The answer travels between them in a second
// file, named by adding ".consent.json" to that path.
TEST_F(Binary, AConsentAnswerIsKeptSoTheNextStartDoesNotAskAgain) {
  WriteAll(File("s.txt"), "at 0 wait ConsentYes 10\nafter 0.5 press ConsentYes\n");
  Outcome first = Run(
      {"--headless", "--seconds", "4", "--prefs", File("prefs.json"), "--script", File("s.txt")});
  ASSERT_EQ(first.code, 0) << first.out << first.err;
  EXPECT_NE(ReadAll(File("prefs.json.consent.json")).find("consent"), std::string::npos);

  // The second run has no script, so nothing presses the form away before the dump at 1.5 seconds.
  Outcome second = Run({"--headless", "--seconds", "4", "--prefs", File("prefs.json"), "--dump",
                        "1.5:" + File("d.json")});
  ASSERT_EQ(second.code, 0) << second.out << second.err;
  EXPECT_FALSE(DumpFile(File("d.json")).Shows("consent"));
}

// No consent answer is stored beforehand here, so the empty overlay list comes from being offline
// and not from an earlier choice. The words are searched for in the whole output, wherever they
// stand in a line.
TEST_F(Binary, OfflineTheBootReachesHomeWithoutFetchConsentOrPush) {
  Outcome o = Run({"--headless", "--offline", "--seconds", "12", "--prefs", File("prefs.json"),
                   "--dump", "1.5:" + File("d.json")});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  const std::vector<std::string> lines = Lines(o.out);
  EXPECT_NE(LineAt(lines, "[info] loaded scene \"2.Home\""), std::string::npos) << o.out;
  for (const char* word : {"Fetch", "Remote data", "Registration Token", "message from",
                           "Unity Ads", "interstitial ad", "App open"})
    EXPECT_EQ(o.out.find(word), std::string::npos) << word << "\n" << o.out;
  const DumpFile d(File("d.json"));
  EXPECT_TRUE(d.doc["overlays"].empty()) << d.doc.dump();
}

// A configuration server on the loopback interface, for as long as the test.
struct ConfigServer {
  httplib::Server server;
  std::thread thread;
  int port = 0;

  explicit ConfigServer(std::string body) {
    // The handler keeps its own copy of the body, because it runs on the server's thread long
    // after the constructor's parameter is gone.
    server.Get("/config.json", [body](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/json");
    });
    // Binding comes before the thread starts, so the port is already known when Url() is called.
    port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~ConfigServer() {
    // Stopping first is what lets the listening call return. A join without it would wait forever,
    // and destroying a thread that was not joined ends the program.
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
  // Counted from CloseMenu, the dumps fall at 0.6 and 1.6 seconds, on either side of the second
  // the prompt takes to go. UpdateApp is pressed first, and the prompt still has to be closed
  // after it.
  WriteAll(File("s.txt"),
           "at 0 wait PopUpObj 10\n"
           "after 3 dump " +
               File("waiting.json") +
               "\n"
               "after 0 press UpdateApp\n"
               "after 0 press CloseMenu\n"
               "after 0.6 dump " +
               File("closing.json") +
               "\n"
               "after 1 dump " +
               File("loading.json") +
               "\n"
               "after 0 quit\n");
  Outcome o = Run({"--headless", "--seconds", "30", "--prefs", File("prefs.json"),
                   "--remote-config", server.Url(), "--script", File("s.txt")});
  ASSERT_EQ(o.code, 0) << o.out << o.err;

  const DumpFile waiting(File("waiting.json"));
  EXPECT_EQ(waiting.doc["scene"], "0.Boot") << "the boot waits for the player";
  // The assertions on the objects come before the text checks, so a renamed path is reported as a
  // missing object and not as a wrong text.
  ASSERT_NE(waiting.Object("UpdateCanvas/PopUpObj/Card/Title"), nullptr);
  EXPECT_EQ(waiting.Text("UpdateCanvas/PopUpObj/Card/Title"), "Version 9.9.9 is here");
  ASSERT_NE(waiting.Object("UpdateCanvas/PopUpObj/Card/UpdateApp/Label"), nullptr);
  EXPECT_EQ(waiting.Text("UpdateCanvas/PopUpObj/Card/UpdateApp/Label"), "GET IT");
  // Only the part of the link up to "id=" is compared, so what follows it is left open.
  EXPECT_NE(o.out.find("[info] open link: https://play.google.com/store/apps/details?id="),
            std::string::npos)
      << o.out;
  EXPECT_EQ(DumpFile(File("closing.json")).doc["scene"], "0.Boot")
      << "the prompt takes a second to go";
  EXPECT_EQ(DumpFile(File("loading.json")).doc["scene"], "1.Loading");
}

}  // namespace
}  // namespace tw
