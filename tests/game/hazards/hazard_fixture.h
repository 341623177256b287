// A small gameplay scene for hazard and sound tests: the player, and the run's
// singletons as plain data holders (their behaviours are switched off, so only
// their fields and Instance take part), plus the real boost controller and
// sound manager. Tests set the fields they need (UpwardSpeed, IsGameStarted,
// the pause panel, the countdown label) and step frames of 0.02 s, one physics
// step each.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/audio/GamePlaySoundManager.h"
#include "game/audio/VibrationController.h"
#include "game/hazards/BoostController.h"
#include "game/run/GameManager.h"
#include "game/run/PlayerCollider.h"
#include "game/run/PlayerController.h"
#include "game/run/PrefKeys.h"
#include "game/screens/UIManager.h"
#include "platform/engine.h"

namespace tw::hazard_test {

inline constexpr double kStep = 0.02;  // one frame, one physics step

inline ClipRef MakeClip(const std::string& name, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->samples.assign(static_cast<size_t>(seconds * kAudioRate), 0.0f);
  return clip;
}

inline std::vector<ClipRef> MakeClips(const std::string& name, int count, float seconds = 0.1f) {
  std::vector<ClipRef> list;
  for (int i = 0; i < count; ++i) list.push_back(MakeClip(name + std::to_string(i), seconds));
  return list;
}

struct HazardScene {
  RecordingHaptics haptics;  // outlives the engine that plays into it
  Engine e;
  GameObject* player = nullptr;
  PlayerController* movement = nullptr;
  PlayerCollider* contacts = nullptr;
  GameManager* run = nullptr;
  GameObject* countdownPanel = nullptr;
  UIManager* ui = nullptr;
  GameObject* pausePanel = nullptr;
  BoostController* boost = nullptr;
  GamePlaySoundManager* sound = nullptr;
  VibrationController* vibration = nullptr;

  // `dress` runs inside the scene build, before any Awake: set scene data there.
  explicit HazardScene(const std::function<void(HazardScene&)>& dress = {}) {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
    e.SetHaptics(&haptics);
    e.PlayerPrefs().SetInt(keys::HapticPref, 1);
    e.Build([&] {
      player = &e.Create("Player");
      player->SetTag("Player");
      GameObject& visual = e.Create("PlayerObj", player);
      movement = &player->AddComponent<PlayerController>();
      movement->SetEnabled(false);
      movement->UpwardSpeed = 5;
      e.Create("InAirPose", &visual);
      contacts = &visual.AddComponent<PlayerCollider>();
      contacts->SetEnabled(false);

      GameObject& gm = e.Create("GameManager");
      run = &gm.AddComponent<GameManager>();
      run->SetEnabled(false);
      countdownPanel = &e.Create("CountDownPanel");
      GameObject& label = e.Create("CountDownText", countdownPanel);
      run->CountDownText = &label.AddComponent<Text>();
      countdownPanel->SetActive(false);

      GameObject& canvas = e.Create("UI");
      ui = &canvas.AddComponent<UIManager>();
      pausePanel = &e.Create("PausePanel", &canvas);
      pausePanel->SetActive(false);
      ui->PausePanel = pausePanel;

      boost = &e.Create("BoostController").AddComponent<BoostController>();
      GameObject& audio = e.Create("GamePlaySoundManager");
      sound = &audio.AddComponent<GamePlaySoundManager>();
      sound->SquirrelHitClips = MakeClips("squirrel", 3);
      sound->BirdHitClips = MakeClips("bird", 3);
      sound->SpikeHitClips = MakeClips("spike", 3);
      sound->BombHitClips = MakeClips("bomb", 3);
      sound->RoofHitClips = MakeClips("roof", 3);
      vibration = &e.Create("VibrationController").AddComponent<VibrationController>();
      if (dress) dress(*this);
    });
    e.Frame(kStep);  // every Start has run
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(kStep);
  }
  // A hazard placed by the spawner: instantiated during play at a height.
  GameObject& Place(const Template& t, float y) {
    GameObject& go = e.Instantiate(t);
    go.GetTransform().SetPosition({0, y, 0});
    return go;
  }
  void SetPlayerHeight(float y) { player->GetTransform().SetPosition({0, y, 0}); }
  int Played(HapticPreset p) const {
    int n = 0;
    for (HapticPreset q : haptics.played) n += q == p;
    return n;
  }
};

inline bool Mirrored(const GameObject& go) { return go.GetTransform().LocalEulerAngles().y > 90; }

}  // namespace tw::hazard_test
