#include "game/hazards/BoostController.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/run/GameManager.h"
#include "game/run/PlayerCollider.h"
#include "game/run/PrefKeys.h"

namespace tw {

namespace {
constexpr int kInARow = 3;              // take-outs of one kind that start its boost
constexpr float kBoostSeconds = 3.7f;   // game time

// Pip i of a kind is lit exactly while i is below that kind's count.
void ShowPips(const Ref<GameObject>& parent, int count) {
  if (!parent) return;
  Transform& t = parent->GetTransform();
  for (int i = 0; i < kInARow && i < t.ChildCount(); ++i) t.GetChild(i)->GetGameObject().SetActive(i < count);
}

void SetShown(const Ref<GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}
}  // namespace

BoostController::BoostController() {
  Expose("StopBoost", &BoostController::StopBoost);
  Expose("StartBoost", &BoostController::StartBoost);
  Expose("UpdateBoosters", &BoostController::UpdateBoosters);
  Expose("Squirrel_Add", &BoostController::Squirrel_Add);
  Expose("Bird_Add", &BoostController::Bird_Add);
  Expose("Spike_Add", &BoostController::Spike_Add);
  Expose("Bomb_Add", &BoostController::Bomb_Add);
  Expose("Boost_SQ", &BoostController::Boost_SQ);
  Expose("Boost_BRD", &BoostController::Boost_BRD);
  Expose("Boost_SPK", &BoostController::Boost_SPK);
  Expose("Boost_BMB", &BoostController::Boost_BMB);
}

void BoostController::Awake() { Instance = this; }

void BoostController::Start() { UpdateBoosters(); }

void BoostController::UpdateBoosters() {
  ShowPips(SquirrelParent, SquirrelInt);
  ShowPips(BirdParent, BirdInt);
  ShowPips(SpikeParent, SpikeInt);
  ShowPips(BombParent, BombInt);
  if (SquirrelInt == kInARow || BirdInt == kInARow || SpikeInt == kInARow || BombInt == kInARow) StartBoost();
}

// Points only count while play runs (not during the countdown or after a fall).
static bool PlayRunning() {
  GameManager* gm = GameManager::Instance.Get();
  return gm && gm->IsGameStarted;
}

void BoostController::Squirrel_Add() {
  if (!PlayRunning()) return;
  ++SquirrelInt;
  BirdInt = SpikeInt = BombInt = 0;
  UpdateBoosters();
}

void BoostController::Bird_Add() {
  if (!PlayRunning()) return;
  ++BirdInt;
  SquirrelInt = SpikeInt = BombInt = 0;
  UpdateBoosters();
}

void BoostController::Spike_Add() {
  if (!PlayRunning()) return;
  ++SpikeInt;
  SquirrelInt = BirdInt = BombInt = 0;
  UpdateBoosters();
}

void BoostController::Bomb_Add() {
  if (!PlayRunning()) return;
  ++BombInt;
  SquirrelInt = BirdInt = SpikeInt = 0;
  UpdateBoosters();
}

void BoostController::Boost_SQ() {
  SquirrelInt = kInARow;
  BirdInt = SpikeInt = BombInt = 0;
  StartBoost();
}

void BoostController::Boost_BRD() {
  BirdInt = kInARow;
  SquirrelInt = SpikeInt = BombInt = 0;
  StartBoost();
}

void BoostController::Boost_SPK() {
  SpikeInt = kInARow;
  SquirrelInt = BirdInt = BombInt = 0;
  StartBoost();
}

void BoostController::Boost_BMB() {
  BombInt = kInARow;
  SquirrelInt = BirdInt = SpikeInt = 0;
  StartBoost();
}

void BoostController::StartBoost() {
  // The in-air pose under the player's contact object hides for the boost;
  // player movement shows it again once the boost is over.
  if (PlayerCollider* pc = FindObjectOfType<PlayerCollider>()) {
    Transform& t = pc->GetTransform();
    if (t.ChildCount() > 0) t.GetChild(0)->GetGameObject().SetActive(false);
  }
  IsBoosted = true;
  Invoke("StopBoost", kBoostSeconds);  // every start schedules its own stop

  GamePlaySoundManager* sound = GamePlaySoundManager::Instance.Get();
  auto countUp = [this](const char* key) { PlayerPrefs().SetInt(key, PlayerPrefs().GetInt(key) + 1); };
  if (SquirrelInt == kInARow) {
    countUp(keys::SquirrelLevel);
    if (sound) sound->OnSqBoost();
    SetShown(SqBoost, true);
  } else if (BirdInt == kInARow) {
    countUp(keys::BirdLevel);
    if (sound) sound->OnBirdBoost();
    SetShown(BrdBoost, true);
  } else if (SpikeInt == kInARow) {
    countUp(keys::SpikeLevel);
    if (sound) sound->OnSpikeBoost();
    SetShown(SpkBoost, true);
  } else if (BombInt == kInARow) {
    countUp(keys::BombLevel);
    if (sound) sound->OnBombBoost();
    SetShown(BmBoost, true);
  }
}

void BoostController::StopBoost() {
  SetShown(SqBoost, false);
  SetShown(BrdBoost, false);
  SetShown(SpkBoost, false);
  SetShown(BmBoost, false);
  SquirrelInt = BirdInt = SpikeInt = BombInt = 0;
  UpdateBoosters();
  IsBoosted = false;
  PlayerCollider* pc = PlayerCollider::Instance.Get();
  if (pc && pc->FootParti) pc->FootParti->Stop();
}

}  // namespace tw
