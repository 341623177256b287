// A small gameplay scene for the run-core tests: camera, the player (controller,
// ninja visual with its contact rules), the run controller with its countdown
// and score labels, "Ramp", "Topper", and, on request, the sound manager, the
// in-run screens and the boost controller. Frames are 1/50 s, one physics step
// each at the default step length.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/audio/GamePlaySoundManager.h"
#include "game/hazards/BoostController.h"
#include "game/run/CameraFollower.h"
#include "game/run/CountDownAnim.h"
#include "game/run/GameManager.h"
#include "game/run/PartController.h"
#include "game/run/PlayerCollider.h"
#include "game/run/PlayerController.h"
#include "game/screens/UIManager.h"
#include "platform/engine.h"

namespace tw::testing {

inline constexpr double kFrame = 1 / 50.0;

struct RunOptions {
  bool sound = true;             // a GamePlaySoundManager with countable clip lists
  bool ui = true;                // a UIManager with a pause panel and a shield button
  bool boost = true;             // a BoostController
  bool follower = false;         // a CameraFollower on the camera
  bool sections = true;          // PartPrefab builds a section with a PartController
  float playerY = 0;             // the player's start height
  std::string background = "1";  // "CurrentSelectedBG"; empty: not stored
};

// Long lists of one silent clip, so that an event's list index counts its calls.
inline std::vector<ClipRef> CountingClips() {
  static const ClipRef clip = std::make_shared<AudioClip>(AudioClip{"tick", {}});
  return std::vector<ClipRef>(1000, clip);
}

struct RunScene {
  Engine e{7};
  GameObject* camera = nullptr;
  CameraFollower* follower = nullptr;
  GameObject* player = nullptr;
  PlayerController* pc = nullptr;
  GameObject* visual = nullptr;  // PlayerObj
  PlayerCollider* col = nullptr;
  Collider2D* playerVolume = nullptr;
  GameObject* trail = nullptr;   // the controller's second child
  GameObject* bubble = nullptr;  // ShildObj
  GameObject* foot = nullptr;    // FootParti's object
  GameManager* gm = nullptr;
  GameObject* panel = nullptr;  // the countdown panel
  Text* countText = nullptr;
  Text* startLabel = nullptr;
  Text* scoreText = nullptr;
  GameObject* topper = nullptr;
  GameObject* ramp = nullptr;
  GamePlaySoundManager* sound = nullptr;
  UIManager* ui = nullptr;
  GameObject* pausePanel = nullptr;
  Button* shieldButton = nullptr;
  BoostController* boost = nullptr;

  explicit RunScene(RunOptions o = {}) {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
    if (!o.background.empty()) e.PlayerPrefs().SetString("CurrentSelectedBG", o.background);
    e.Build([&] {
      camera = &e.Create("Main Camera");
      camera->AddComponent<Camera>();
      camera->GetTransform().SetPosition({0, o.playerY + 1.2f, -10});
      if (o.follower) follower = &camera->AddComponent<CameraFollower>();

      player = &e.Create("Player");
      player->SetTag("Player");
      player->GetTransform().SetPosition({0, o.playerY, 0});
      pc = &player->AddComponent<PlayerController>();
      pc->UpwardSpeed = 5;
      pc->SwitchSpeed = 10;
      visual = &e.Create("PlayerObj", player);
      visual->GetTransform().SetLocalPosition({-1.9f, 0, 0});
      visual->AddComponent<SpriteRenderer>();
      visual->AddComponent<Animator>(std::vector<ClipPtr>{}, false);
      playerVolume = &visual->AddComponent<Collider2D>(Collider2D::Def{.size = {0.5f, 0.5f, 0}});
      col = &visual->AddComponent<PlayerCollider>();
      for (const char* name :
           {"InAir", "Falling", "Look2", "Look3", "Look4", "ShildStart", "ShildEnd"}) {
        GameObject& c = e.Create(name, visual);
        if (std::string(name) == "InAir" || std::string(name) == "Falling" ||
            std::string(name).rfind("Shild", 0) == 0)
          c.SetActive(false);
      }
      bubble = &e.Create("Bubble", visual);
      e.Create("Grow", bubble);
      bubble->SetActive(false);
      col->ShildObj = bubble;
      trail = &e.Create("Trail", player);

      foot = &e.Create("Foot");
      col->FootParti =
          &foot->AddComponent<ParticleSystem>(ParticleSystem::Def{.playOnAwake = false});
      e.Create("FootGlow", foot)
          .AddComponent<ParticleSystem>(ParticleSystem::Def{.playOnAwake = false});

      ramp = &e.Create("Ramp");
      topper = &e.Create("Topper");
      topper->AddComponent<Animator>(std::vector<ClipPtr>{}, false);

      GameObject& canvas = e.Create("Canvas");
      canvas.AddComponent<Canvas>();
      panel = &e.Create("CountDown", &canvas);
      GameObject& label = e.Create("CountDownText", panel);
      countText = &label.AddComponent<Text>();
      label.AddComponent<CountDownAnim>();
      GameObject& go = e.Create("StartLabel", &label);
      startLabel = &go.AddComponent<Text>();
      startLabel->SetText("GO!");
      startLabel->SetEnabled(false);
      GameObject& score = e.Create("ScoreText", &canvas);
      scoreText = &score.AddComponent<Text>();
      scoreText->SetText("-");

      GameObject& manager = e.Create("GameManager");
      gm = &manager.AddComponent<GameManager>();
      gm->CountDownText = countText;
      gm->ScoreText = scoreText;
      if (o.sections)
        gm->PartPrefab = [](Engine& en) -> GameObject& {
          GameObject& s = en.Create("Section");
          s.AddComponent<PartController>();
          return s;
        };

      if (o.sound) {
        GameObject& s = e.Create("Sound");
        sound = &s.AddComponent<GamePlaySoundManager>();
        sound->NunJumpClips = sound->NunJLandingClips = sound->NinjaFallClips = CountingClips();
        sound->musicClips = CountingClips();
      }
      if (o.ui) {
        GameObject& u = e.Create("UI", &canvas);
        ui = &u.AddComponent<UIManager>();
        pausePanel = &e.Create("PausePanel", &u);
        pausePanel->SetActive(false);
        ui->PausePanel = pausePanel;
        shieldButton = &e.Create("ShieldButton", &u).AddComponent<Button>();
        ui->ShieldObj = shieldButton;
      }
      if (o.boost) boost = &e.Create("Boost").AddComponent<BoostController>();
    });
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) e.Frame(kFrame);
  }
  // Play running with taps allowed, no countdown showing.
  void OpenPlay() {
    gm->IsGameStarted = true;
    gm->CanJump = true;
    panel->SetActive(false);
  }
  void Tap() { Pointer(InputEvent::Kind::Tap, 0, 0); }
  // A pointer event at a canvas point (units from the centre, y up).
  void Pointer(InputEvent::Kind kind, float x, float y) {
    InputEvent ev{};
    ev.kind = kind;
    ev.x = x;
    ev.y = y;
    e.Input().Push(ev);
  }
  int WarningCount() {
    int n = 0;
    for (auto& l : e.Logger().Lines())
      if (l.rfind("[warning] ", 0) == 0) ++n;
    return n;
  }
  bool Logged(const std::string& line) { return e.Logger().Contains(line); }
};

}  // namespace tw::testing
