#include "game/run/GameManager.h"

#include <string>

#include "game/audio/GamePlaySoundManager.h"
#include "game/run/GameSpeed.h"
#include "game/run/PlayerCollider.h"
#include "game/run/PrefKeys.h"

namespace tw {

namespace {

// The countdown beep, at the volume the countdown always uses.
void Beep() {
  if (auto* s = GamePlaySoundManager::Instance.Get()) s->PlayClip(s->CountClip, 0.6f);
}

void SetFootSteps(bool on) {
  if (auto* s = GamePlaySoundManager::Instance.Get()) s->FootSteps = on;
}

// The countdown panel is the label's parent object.
GameObject* CountDownPanel(const Ref<Text>& label) {
  if (!label) return nullptr;
  Transform* p = label->GetTransform().Parent();
  return p ? &p->GetGameObject() : nullptr;
}

// The start label, shown after "1", is the first child of the countdown label.
Text* StartLabel(const Ref<Text>& label) {
  if (!label || label->GetTransform().ChildCount() == 0) return nullptr;
  return label->GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>();
}

}  // namespace

std::span<const Operation> GameManager::Operations() {
  static const Operation kOperations[] = {
      {"StartCountDown", &GameManager::StartCountDown},
      {"CountWait", &GameManager::CountWait},
      {"CountDisable", &GameManager::CountDisable},
      {"EnableFirstRewardOption", &GameManager::EnableFirstRewardOption},
      {"TopperWait", &GameManager::TopperWait},
  };
  return kOperations;
}

void GameManager::Awake() { Instance = this; }

void GameManager::OnEnable() { DressBackground(); }

void GameManager::DressBackground() {
  const std::string stored = PlayerPrefs().GetString(keys::CurrentSelectedBG);
  int n = BackgroundNamed(stored);
  if (n == 0) {
    // The first-run defaults always store one, but a damaged or hand-edited
    // store must not index past the lists.
    Logger().Warning("stored background '" + stored + "' is not one of 1.." +
                     std::to_string(kBackgroundCount) + "; using background 1");
    n = 1;
  }
  const size_t i = static_cast<size_t>(n - 1);

  // A list the scene left empty dresses nothing; a list that stops short of
  // this background is a scene fault worth a line.
  auto has = [&](size_t size, const char* list) {
    if (i < size) return true;
    if (size > 0)
      Logger().Warning(std::string("background list '") + list + "' has no entry for background " +
                       std::to_string(n));
    return false;
  };
  if (has(SkyColor.size(), "SkyColor")) {
    if (Camera* c = GetEngine().MainCamera())
      c->clearColor = SkyColor[i];
    else  // the scene must create its camera before the run controller
      Logger().Warning("no main camera when the background is dressed; the sky keeps its colour");
  }
  if (has(FootColor.size(), "FootColor") && BottomSprite) BottomSprite->color = FootColor[i];

  const Ref<SpriteRenderer>* layers[] = {&Sprite1, &Sprite2, &Sprite3,
                                         &Sprite4, &Sprite5, &Sprite6};
  const PerBackground<SpriteRef>* pictures[] = {&Bg1, &Bg2, &Bg3, &Bg4, &Bg5, &Bg6};
  const char* names[] = {"Bg1", "Bg2", "Bg3", "Bg4", "Bg5", "Bg6"};
  for (int k = 0; k < 6; ++k)
    if (has(pictures[k]->size(), names[k]) && *layers[k]) (*layers[k])->sprite = (*pictures[k])[i];
}

void GameManager::Start() {
  Topper = Find("Topper");
  Player = FindWithTag("Player");
  Ramp = Find("Ramp");
  cam = GetEngine().MainCamera();
  if (!Player) Logger().Warning("no active object tagged \"Player\"; the score stays 0");
  if (!Ramp)
    Logger().Warning("no active object named \"Ramp\"; track sections stay at the scene root");

  for (int k = 0; k < 3; ++k) SpawnPart();
  InitialPos = Player ? Player->GetTransform().Position().y : 0;
  StartCountDown();
}

void GameManager::SpawnPart() {
  if (!PartPrefab) {
    Logger().Warning("GameManager has no PartPrefab; no track section laid");
    return;
  }
  GameObject& part = GetEngine().Instantiate(PartPrefab);
  if (Ramp) part.GetTransform().SetParent(&Ramp->GetTransform(), true);
  part.GetTransform().SetLocalPosition({0, static_cast<float>(posInt) * kPartHeight, 0});
  part.SetName("Part" + std::to_string(posInt));
  ++posInt;
}

void GameManager::StartCountDown() {
  if (GameObject* panel = CountDownPanel(CountDownText)) panel->SetActive(true);
  CountDownInt = 3;
  IsGameStarted = false;
  if (CountDownText) CountDownText->SetText("3");
  // A revive comes back here with the start label of the last countdown still
  // showing; the "3" must show instead.
  if (Text* start = StartLabel(CountDownText)) start->SetEnabled(false);
  if (CountDownText) CountDownText->SetEnabled(true);
  Beep();
}

void GameManager::CountWait() {
  Text* start = StartLabel(CountDownText);
  if (CountDownInt >= 2) {
    SetFootSteps(false);
    Beep();
    --CountDownInt;
    if (CountDownText) CountDownText->SetText(std::to_string(CountDownInt));
    if (start) start->SetEnabled(false);
    if (CountDownText) CountDownText->SetEnabled(true);
  } else {
    // The label shows "1": swap it for the start label; play opens a second later.
    Beep();
    if (start) start->SetEnabled(true);
    if (CountDownText) CountDownText->SetEnabled(false);
    Invoke("CountDisable", 1.0f);
  }
}

void GameManager::CountDisable() {
  Time().SetTimeScale(1);
  SetFootSteps(true);
  if (auto* pc = PlayerCollider::Instance.Get())
    if (auto* anim = pc->GetGameObject().GetComponent<Animator>()) anim->SetEnabled(true);
  if (GameObject* panel = CountDownPanel(CountDownText)) panel->SetActive(false);
  IsGameStarted = true;
  if (App().Online())
    Invoke("EnableFirstRewardOption", 0.25f);
  else
    TopperWait();
  if (GameObject* homes = Find("InitHomes")) Destroy(*homes, 3.0f);
}

void GameManager::EnableFirstRewardOption() {
  if (App().Online() && FirstRewardOptionObj)
    FirstRewardOptionObj->SetActive(true);  // the offer calls TopperWait when it closes
  else
    TopperWait();
}

void GameManager::TopperWait() {
  CanJump = true;
  GameSpeed::Resume(*this);  // normal speed, or the celebration's if it still runs
  if (Topper) {
    Topper->SetActive(true);
    if (auto* anim = Topper->GetComponent<Animator>()) anim->SetEnabled(true);
  }
}

void GameManager::Update() {
  if (!Player) return;
  ScoreInt = (Player->GetTransform().Position().y - InitialPos) * 10;
  if (!(ScoreInt > prevScore)) return;  // the display only ever rises
  if (ScoreText) ScoreText->SetText(FormatWhole(ScoreInt));
  prevScore = ScoreInt;
  const int best = PlayerPrefs().GetInt(keys::HighScore, 0);
  if (ScoreInt < static_cast<float>(best)) return;
  PlayerPrefs().SetInt(keys::HighScore, RoundToInt(ScoreInt));
}

}  // namespace tw
