// The run controller of the gameplay scene: dresses the scene in the chosen
// background, lays the first three track sections, runs the 3-2-1 countdown
// (again after every revive), opens play and turns the player's height into
// the score and the stored best score. One per gameplay scene, reached through
// `GameManager::Instance`; `IsGameStarted` and `CanJump` are the run's master
// switches that movement, spawning, boosts and sound read.
#pragma once

#include "game/run/SelectedBackground.h"
#include "platform/engine.h"
#include "platform/fixed_list.h"

namespace tw {

class GameManager : public Behaviour {
 public:
  // How many backgrounds the shop sells (see SelectedBackground.h).
  static constexpr int kBackgroundCount = ::tw::kBackgroundCount;
  // Height of one track section.
  static constexpr float kPartHeight = 13.4f;

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // The six background layers and, per layer, the picture of each background
  // (entry i belongs to background i + 1).
  Ref<SpriteRenderer> Sprite1, Sprite2, Sprite3, Sprite4, Sprite5, Sprite6;
  template <class T>
  using PerBackground = FixedList<T, kBackgroundCount>;
  PerBackground<SpriteRef> Bg1, Bg2, Bg3, Bg4, Bg5, Bg6;
  PerBackground<Color> SkyColor;     // camera clear colour per background
  PerBackground<Color> FootColor;    // tint of BottomSprite per background
  Ref<SpriteRenderer> BottomSprite;  // the ground strip at the bottom of the shaft

  static inline Ref<GameManager> Instance;

  Ref<Camera> cam;             // the main camera, taken before the first frame
  Ref<GameObject> Ramp;        // "Ramp", parent of the track sections
  Template PartPrefab;         // one track section
  bool IsGameStarted = false;  // play is running; cleared by the player on failure
  float ScoreInt = 0;          // (player height - InitialPos) * 10, every frame
  Ref<GameObject> Player;      // the object tagged "Player"
  float InitialPos = 0;        // the player's height before the first countdown
  bool CanJump = false;        // taps may switch walls; set once, never cleared
  Ref<GameObject> Topper;      // the in-run overlay "Topper"
  int CountDownInt = 3;        // the number on the countdown label
  // The countdown label. Its parent is the countdown panel; its first child
  // carries the start label (a Text) shown after "1".
  Ref<Text> CountDownText;
  Ref<Text> ScoreText;                   // the live score label
  float prevScore = 0;                   // the run's peak score, the one on display
  Ref<GameObject> FirstRewardOptionObj;  // the first-reward offer panel; destroys itself after use
  int posInt = 0;                        // index of the next track section

  void StartCountDown();
  void CountWait();                // one beat of the countdown animation
  void CountDisable();             // ends the countdown and opens play ("CountDisable")
  void EnableFirstRewardOption();  // "EnableFirstRewardOption"
  void TopperWait();               // lets taps through and shows the overlay
  void SpawnPart();                // lays one track section

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void DressBackground();
};

}  // namespace tw
