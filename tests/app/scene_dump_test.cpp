/*
 * Builds a small scene with three overlay cards, runs it for half a second and checks the JSON
 * that describes it. The fixture makes the scene afresh for each test, so the expected paths,
 * positions and card order all follow from SetUp. SceneDumpText gives the text in memory and
 * WriteSceneDump puts the same text in a file, which is why the last test can compare the two.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/SceneDump.h"
#include "platform/engine.h"

namespace tw {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Menu : Behaviour {
  static std::span<const Operation> Operations() {
    // Static because the returned span only points at the array, which has to outlive the call.
    static const Operation kOperations[] = {
        {"OnPlay", &Menu::OnPlay},
    };
    return kOperations;
  }
  void OnPlay() {}
};

// Canvas { Panel (hidden) { Play: a bound button }, Score: a label, Name: a
// field }, then Player { Hat } away from the origin; a banner and an advert.
struct DumpFixture : ::testing::Test {
  Engine e;

  void SetUp() override {
    e.Logger().SetStdout(false);
    e.Build([&] {
      GameObject& canvas = e.Create("Canvas");
      canvas.AddComponent<Canvas>();
      Menu& menu = canvas.AddComponent<Menu>();
      GameObject& panel = e.Create("Panel", &canvas);
      // Only the panel is switched off. Play stays active itself, so its 'active' value tells
      // whether the dump looks at the parents.
      panel.SetActive(false);
      e.Create("Play", &panel).AddComponent<Button>().Bind(menu, "OnPlay");
      e.Create("Score", &canvas).AddComponent<Text>().SetText("12 m");
      e.Create("Name", &canvas).AddComponent<InputField>().SetText("Ada");
      GameObject& player = e.Create("Player");
      player.GetTransform().SetLocalPosition({1.5f, -2, 0});
      e.Create("Hat", &player).GetTransform().SetLocalPosition({0, 0.1f, 0});
    });
    OverlayCard banner;
    banner.kind = OverlayCard::Kind::Banner;
    banner.network = "AdMob";
    banner.format = "banner";
    e.Overlays().Show(banner);
    // The kind is left at its default, which the dump must name 'advert'.
    OverlayCard advert;
    advert.network = "Unity";
    advert.format = "rewarded";
    e.Overlays().Show(advert);
    OverlayCard consent;
    consent.kind = OverlayCard::Kind::Consent;
    e.Overlays().Show(consent);
    // 30 frames of 1/60 second bring the clock to the 0.5 that the dump must show.
    for (int i = 0; i < 30; ++i) e.Frame(1.0 / 60);
  }
};

TEST_F(DumpFixture, ObjectsComeInHierarchyOrderWithWhatTheyShow) {
  json d = json::parse(SceneDumpText(e));
  EXPECT_EQ(d["scene"], "") << "no scene loaded in this fixture";
  EXPECT_DOUBLE_EQ(d["time"].get<double>(), 0.5);
  EXPECT_EQ(d["time_scale"], 1);
  const json& o = d["objects"];
  ASSERT_EQ(o.size(), 7u) << d.dump(1);
  const char* paths[] = {"Canvas",      "Canvas/Panel", "Canvas/Panel/Play", "Canvas/Score",
                         "Canvas/Name", "Player",       "Player/Hat"};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(o[i]["path"], paths[i]) << i;
  EXPECT_EQ(o[2]["name"], "Play");
  EXPECT_EQ(o[1]["active"], false);
  EXPECT_EQ(o[2]["active"], false) << "active in the hierarchy, not only itself";
  EXPECT_EQ(o[3]["active"], true);
  EXPECT_EQ(o[2]["button"], "OnPlay");
  EXPECT_EQ(o[3]["text"], "12 m");
  EXPECT_EQ(o[4]["text"], "Ada");
  // Hat sits 0.1 above a parent at -2, so its world height is -1.9. A float cannot hold that
  // exactly, and a plain conversion to double would print a long tail of digits.
  EXPECT_EQ(o[6]["position"], json::array({1.5, -1.9, 0})) << "world position, tidy floats";
  for (size_t i : {0, 1, 5, 6}) {
    EXPECT_FALSE(o[i].contains("text")) << paths[i];
    EXPECT_FALSE(o[i].contains("button")) << paths[i];
  }
}

TEST_F(DumpFixture, OverlaysComeBottomToTopWithTheirNetworkAndFormatWhereTheyHaveOne) {
  json d = json::parse(SceneDumpText(e));
  // The whole array is compared, so an empty or null 'network' on the consent card would fail.
  EXPECT_EQ(d["overlays"], json::parse(R"([
      {"kind": "banner", "network": "AdMob", "format": "banner"},
      {"kind": "advert", "network": "Unity", "format": "rewarded"},
      {"kind": "consent"}])"));
}

TEST_F(DumpFixture, AWrittenDumpIsWholeAndLeavesNoTemporaryFile) {
  const fs::path dir = fs::path(::testing::TempDir()) / "scene_dump_test";
  // Clears what an aborted run may have left, since the files are counted below.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "scene.json").string();
  std::string error;
  ASSERT_TRUE(WriteSceneDump(e, file, &error)) << error;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), SceneDumpText(e));
  // One entry means scene.json alone, with no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // The parent directory does not exist, so nothing can be written and the system's reason ends
  // the message.
  EXPECT_FALSE(WriteSceneDump(e, (dir / "missing" / "scene.json").string(), &error));
  EXPECT_EQ(error, "cannot write the scene dump " + (dir / "missing" / "scene.json").string() +
                       ": No such file or directory");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tw
