// A player's journey through the real scenes, from the boot scene, driven
// through the executable as a user of the command line drives it: the
// first-reward offer taken, a fall, a revive paid by an advert, a second fall
// to the fail screen, Retry through its interstitial, then Home.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tw {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// Runs the executable with `args` in `dir` (also its data folder); the exit code.
int RunBinary(const fs::path& dir, std::vector<std::string> args) {
  std::vector<std::string> env = {"XDG_DATA_HOME=" + dir.string(), "HOME=" + dir.string(),
                                  "PATH=/usr/bin:/bin"};
  std::string binary = TW_BINARY;
  std::vector<char*> argv{binary.data()}, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A dumped scene, looked up by object path.
struct Dump {
  nlohmann::json doc;
  explicit Dump(const fs::path& file) {
    std::ifstream in(file);
    doc = nlohmann::json::parse(in, nullptr, false);
  }
  const nlohmann::json* Object(const std::string& path) const {
    if (!doc.is_object()) return nullptr;
    for (const auto& o : doc["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  bool Active(const std::string& path) const {
    const nlohmann::json* o = Object(path);
    return o && (*o)["active"].get<bool>();
  }
  std::string Text(const std::string& path) const {
    const nlohmann::json* o = Object(path);
    return o && o->contains("text") ? (*o)["text"].get<std::string>() : "";
  }
  bool Shows(const std::string& kind, const std::string& format) const {
    for (const auto& card : doc["overlays"])
      if (card.value("kind", "") == kind && card.value("format", "") == format) return true;
    return false;
  }
};

// Position of the first log line equal to `line` at or after `from`; npos when none.
size_t LineAt(const std::vector<std::string>& lines, const std::string& line, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  return std::string::npos;
}

TEST(Journey, FromBootThroughARevivedRunToTheFailScreenRetryAndHome) {
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("twinwalls_journey_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto at = [&](const char* name) { return (dir / name).string(); };
  WriteAll(dir / "sandbox.json", R"({
    "networks": {"AdMob": {"latency": 0.1}, "Unity": {"latency": 0.1}},
    "viewer": {"close_after": 1, "rewarded": "watch"},
    "consent": {"answer": "consent", "answer_after": 0.5}})");
  // Home: the first start shows the info panel, whose own start opens the run
  // (once the consent form and the app-open advert have gone). Then nobody
  // taps: the ninja climbs until the first squirrel knocks it off.
  const std::string script =
      "at 0 wait HomePopUp 60\n"
      "after 3 press StartGame\n"
      "after 0 wait InfoPanel 5\n"
      "after 0.5 press StartGame\n"
      "after 0 wait ShowRewardAd 60\n"
      "after 0 press ShowRewardAd\n"
      "after 0 wait AdClose 10\n"
      "after 0 dump " +
      at("offer_advert.json") +
      "\n"
      "after 5.6 dump " +
      at("boosted.json") +
      "\n"
      "after 0 wait SaveMePanel 120\n"
      "after 0 press WatchAdToRevive\n"
      "after 0 wait AdClose 10\n"
      "after 0 dump " +
      at("revive_advert.json") +
      "\n"
      "after 0 wait CountDownPanel 20\n"
      "after 0 dump " +
      at("revived.json") +
      "\n"
      "after 0 wait Canvas/Topper/Bar/OnPause 20\n"
      "after 0 wait SaveMePanel 120\n"
      "after 0 wait FailedPanel 10\n"
      "after 0 dump " +
      at("failed.json") +
      "\n"
      "after 0 press Retry\n"
      "after 0 wait AdClose 10\n"
      "after 0 wait CountDownPanel 20\n"
      "after 0 wait Canvas/Topper/Bar/OnPause 20\n"
      "after 0 wait SaveMePanel 120\n"
      "after 0 press ReviveNoThanks\n"
      "after 0 wait FailedPanel 10\n"
      "after 0 press Home\n"
      "after 0 wait AdClose 10\n"
      "after 2 quit\n";
  WriteAll(dir / "journey.txt", script);

  const int code =
      RunBinary(dir, {"--headless", "--prefs", at("prefs.json"), "--sandbox", at("sandbox.json"),
                      "--script", at("journey.txt"), "--seconds", "600"});
  const std::string out = ReadAll(dir / "stdout.txt");
  ASSERT_EQ(code, 0) << out << ReadAll(dir / "stderr.txt");
  std::vector<std::string> lines;
  std::stringstream s(out);
  for (std::string l; std::getline(s, l);) {
    EXPECT_NE(l.rfind("[error]", 0), 0u) << l;
    lines.push_back(l);
  }

  // Boot, loading, home, the run.
  size_t pos = 0;
  for (const char* scene : {"0.Boot", "1.Loading", "2.Home", "3.GamePlay"}) {
    pos = LineAt(lines, std::string("[info] loaded scene \"") + scene + "\"", pos);
    ASSERT_NE(pos, std::string::npos) << scene << "\n" << out;
  }

  // The offer's advert plays over the frozen game, then its boost runs.
  Dump offer(dir / "offer_advert.json");
  EXPECT_TRUE(offer.Shows("advert", "rewarded"));
  EXPECT_EQ(offer.doc["time_scale"], 0);
  Dump boosted(dir / "boosted.json");
  EXPECT_FALSE(boosted.Active("Canvas/FirstRewardOptionObj/FirstRewardOption"));
  int auras = 0;
  for (const char* aura : {"SqBoost", "BrdBoost", "SpkBoost", "BmBoost"})
    auras += boosted.Active(std::string("BoostFx/") + aura);
  EXPECT_EQ(auras, 1) << "the offered boost runs";

  // The revive: its advert over the offer, then the countdown again.
  EXPECT_TRUE(Dump(dir / "revive_advert.json").Shows("advert", "rewarded"));
  Dump revived(dir / "revived.json");
  EXPECT_FALSE(revived.Active("Canvas/SaveMePanel"));
  EXPECT_TRUE(revived.Active("Canvas/CountDownPanel"));

  // The fail screen carries the run's score and the best as numbers.
  Dump failed(dir / "failed.json");
  ASSERT_TRUE(failed.Active("Canvas/FailedPanel"));
  const std::string score = failed.Text("Canvas/FailedPanel/Card/CurrentScore");
  const std::string best = failed.Text("Canvas/FailedPanel/Card/HighScore");
  ASSERT_FALSE(score.empty());
  ASSERT_EQ(score.find_first_not_of("0123456789"), std::string::npos) << score;
  ASSERT_EQ(best.find_first_not_of("0123456789"), std::string::npos) << best;
  EXPECT_GT(std::stoi(score), 0);
  EXPECT_EQ(score, best) << "the first run is the best";
  EXPECT_TRUE(failed.Active("Canvas/FailedPanel/Card/NewHighScoreText"));

  // Retry reloads the run once its interstitial has closed; Home leaves for "2.Home".
  const std::string closed = "[info] Interstitial ad full screen content closed.";
  size_t ad = LineAt(lines, closed, pos);
  ASSERT_NE(ad, std::string::npos) << out;
  size_t reload = LineAt(lines, "[info] loaded scene \"3.GamePlay\"", ad);
  ASSERT_NE(reload, std::string::npos) << out;
  ad = LineAt(lines, closed, reload);
  ASSERT_NE(ad, std::string::npos) << out;
  EXPECT_NE(LineAt(lines, "[info] loaded scene \"2.Home\"", ad), std::string::npos) << out;

  // The best is stored.
  const nlohmann::json prefs = nlohmann::json::parse(ReadAll(dir / "prefs.json"), nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  EXPECT_GE(prefs["int"].value("HighScore", 0), std::stoi(best));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tw
