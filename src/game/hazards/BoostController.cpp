#include "game/hazards/BoostController.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/run/PlayerCollider.h"
#include "game/run/RunState.h"

namespace tw {

namespace {
constexpr int kInARow = 3;             // take-outs of one kind that start its boost
constexpr float kBoostSeconds = 3.7f;  // game time

// Pip i of a kind is lit exactly while i is below that kind's count.
void ShowPips(const Ref<GameObject>& parent, int count) {
  if (!parent) return;
  Transform& t = parent->GetTransform();
  for (int i = 0; i < kInARow && i < t.ChildCount(); ++i)
    t.GetChild(i)->GetGameObject().SetActive(i < count);
}

void SetShown(const Ref<GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}
}  // namespace

std::span<const Operation> BoostController::Operations() {
  static const Operation kOperations[] = {
      {"StopBoost", &BoostController::StopBoost},
      {"StartBoost", &BoostController::StartBoost},
      {"UpdateBoosters", &BoostController::UpdateBoosters},
      {"Squirrel_Add", &BoostController::Squirrel_Add},
      {"Bird_Add", &BoostController::Bird_Add},
      {"Spike_Add", &BoostController::Spike_Add},
      {"Bomb_Add", &BoostController::Bomb_Add},
      {"Boost_SQ", &BoostController::Boost_SQ},
      {"Boost_BRD", &BoostController::Boost_BRD},
      {"Boost_SPK", &BoostController::Boost_SPK},
      {"Boost_BMB", &BoostController::Boost_BMB},
  };
  return kOperations;
}

void BoostController::Squirrel_Add() { Add(BoostKind::Squirrel); }
void BoostController::Bird_Add() { Add(BoostKind::Bird); }
void BoostController::Spike_Add() { Add(BoostKind::Spike); }
void BoostController::Bomb_Add() { Add(BoostKind::Bomb); }
void BoostController::Boost_SQ() { Grant(BoostKind::Squirrel); }
void BoostController::Boost_BRD() { Grant(BoostKind::Bird); }
void BoostController::Boost_SPK() { Grant(BoostKind::Spike); }
void BoostController::Boost_BMB() { Grant(BoostKind::Bomb); }

void BoostController::Awake() { Instance = this; }

void BoostController::Start() { UpdateBoosters(); }

void BoostController::CountOnly(BoostKind kind, int n) {
  for (BoostKind k : kBoostKinds) this->*Slot(k).count = k == kind ? n : 0;
}

void BoostController::UpdateBoosters() {
  bool full = false;
  for (BoostKind k : kBoostKinds) {
    ShowPips(this->*Slot(k).pips, Count(k));
    full = full || Count(k) == kInARow;
  }
  if (full) StartBoost();
}

void BoostController::Add(BoostKind kind) {
  // Points only count while play runs (not during the countdown or after a fall).
  if (!RunState::Playing()) return;
  CountOnly(kind, Count(kind) + 1);
  UpdateBoosters();
}

void BoostController::Grant(BoostKind kind) {
  CountOnly(kind, kInARow);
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

  for (BoostKind k : kBoostKinds) {
    if (Count(k) != kInARow) continue;
    const BoostSlot& slot = Slot(k);
    PlayerPrefs().SetInt(slot.levelKey, PlayerPrefs().GetInt(slot.levelKey) + 1);
    if (GamePlaySoundManager* sound = GamePlaySoundManager::Instance.Get()) sound->OnBoost(k);
    SetShown(this->*slot.effect, true);
    break;  // one kind's boost at a time
  }
}

void BoostController::StopBoost() {
  for (BoostKind k : kBoostKinds) {
    SetShown(this->*Slot(k).effect, false);
    this->*Slot(k).count = 0;
  }
  UpdateBoosters();
  IsBoosted = false;
  PlayerCollider* pc = PlayerCollider::Instance.Get();
  if (pc && pc->FootParti) pc->FootParti->Stop();
}

}  // namespace tw
