// The real gameplay scene, run headless for one test: built from its content
// with the first-run preferences, stepped a frame at a time, tapped and keyed,
// and the handles the checks reach for.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "content/Kits.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "game/run/FirstRunDefaults.h"
#include "game/run/GameManager.h"
#include "game/run/ObstacleGenerator.h"
#include "game/run/PlayerController.h"
#include "platform/engine.h"

namespace tw::test {

// Painted once for the tests that look at pictures.
inline const art::ArtKit& Art() { return SharedArtKit(); }

struct GamePlay {
  Content content;  // outlives the engine's use of the scenes
  Engine e;
  double fps;

  // `setUp` runs before the scene is built.
  explicit GamePlay(uint64_t seed = 1, bool autoplay = false, bool pictures = false,
                    double framesPerSecond = 60, std::string prefsFile = {},
                    const std::function<void(GamePlay&)>& setUp = {})
      : e(seed), fps(framesPerSecond) {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
    content.autoplay = autoplay;
    if (pictures) content.art = &Art();
    if (!prefsFile.empty()) e.PlayerPrefs().Open(prefsFile, e.Logger());
    ApplyFirstRunDefaults(e.PlayerPrefs());
    if (setUp) setUp(*this);
    RegisterScenes(e, content);
    e.Scenes().LoadScene("3.GamePlay");
    Frame();
  }

  void Frame() { e.Frame(1 / fps); }
  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(s * fps + 0.5); i < n; ++i) Frame();
  }
  // Frames until `done` holds, at most `limit` seconds; false when it never did.
  bool Until(const std::function<bool()>& done, double limit = 10) {
    for (int i = 0, n = static_cast<int>(limit * fps); i < n; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Tap() {
    InputEvent ev{};
    ev.kind = InputEvent::Kind::Tap;
    e.Input().Push(ev);
  }
  void Key(tw::Key k) {
    InputEvent ev{};
    ev.kind = InputEvent::Kind::KeyDown;
    ev.key = k;
    e.Input().Push(ev);
  }
  void Offline() { e.App().SetReachability(Reachability::NotReachable); }
  bool Shown(const char* name) {
    GameObject* go = e.Find(name);
    return go && go->ActiveInHierarchy();
  }

  GameManager& Gm() { return *GameManager::Instance; }
  PlayerController& Pc() { return *PlayerController::Instance; }
  GameObject& Ninja() { return *Pc().PlayerObj; }
  bool Playing() { return Gm().IsGameStarted && Gm().CanJump; }
  ObstacleGenerator& Generator() { return *e.FindObjectOfType<ObstacleGenerator>(); }

  // What the countdown shows now: its number, the start label, or nothing.
  std::string Countdown() {
    Text& label = *Gm().CountDownText;
    if (!label.GetGameObject().ActiveInHierarchy()) return "";
    if (label.Enabled()) return std::string(label.Value());
    Text* start = label.GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>();
    return start && start->Enabled() ? std::string(start->Value()) : "";
  }
  // Every change of the countdown until it hides.
  std::vector<std::string> WatchCountdown() {
    std::vector<std::string> seen;
    for (int i = 0; i < 10 * fps; ++i) {
      std::string now = Countdown();
      if (now.empty()) break;
      if (seen.empty() || seen.back() != now) seen.push_back(now);
      Frame();
    }
    return seen;
  }
  bool OpenPlay() {
    return Until([&] { return Playing(); });
  }
};

}  // namespace tw::test
