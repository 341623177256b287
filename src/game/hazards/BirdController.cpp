#include "game/hazards/BirdController.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/hazards/HazardRules.h"
#include "game/run/RunState.h"

namespace tw {

namespace {
constexpr float kHoverHeight = 3.75f;  // above the player while following
constexpr float kFastClimb = 7.65f;    // climb speed above which the attack quickens
constexpr float kFastAttackSpeed = 1.75f;
constexpr float kBoostedAttackSpeed = 2.0f;
constexpr float kAttackLifetime = 3.0f;  // game seconds from attack to removal
}  // namespace

std::span<const Operation> BirdController::Operations() {
  static const Operation kOperations[] = {
      {"DestoyBirdHere", &BirdController::DestoyBirdHere},
  };
  return kOperations;
}

void BirdController::Awake() {
  // One bird at a time: a newcomer removes itself and leaves the live one be.
  if (Instance && Instance.Get() != this) {
    Destroy(GetGameObject());
    return;
  }
  Instance = this;
}

void BirdController::OnEnable() { hazard::RandomFacing(*this); }

void BirdController::Start() {
  Player = FindWithTag("Player");
  RandomFollowWait = Rand().Range(80, 250);
}

void BirdController::Update() {
  if (RunState::Paused() || RunState::CountdownShowing()) return;
  if (!Player) return;
  Transform& self = GetTransform();
  if (hazard::LeftBehind(Player, self)) Destroy(GetGameObject());  // the rest still runs this frame

  float playerY = Player->GetTransform().Position().y;
  Vec3 pos = self.Position();
  if (pos.y - playerY > kHoverHeight) return;

  pos.y = playerY + kHoverHeight;
  self.SetPosition(pos);
  const bool boosted = RunState::Boosting();
  RandomFollowWait -= boosted ? 2 : 1;  // counted in frames

  Animator* attack = GetGameObject().GetComponent<Animator>();
  if (RandomFollowWait > 0 || !attack || attack->Enabled()) return;
  attack->SetEnabled(true);
  if (RunState::ClimbSpeed() > kFastClimb) attack->speed = kFastAttackSpeed;
  if (boosted) attack->speed = kBoostedAttackSpeed;  // the boost wins over the climb speed
  Destroy(GetGameObject(), kAttackLifetime);
}

void BirdController::DestoyBirdHere() {
  Transform& self = GetTransform();
  TW_CHECK(self.ChildCount() >= 2,
           "a bird needs its body at child 0 and its hit effect at child 1");
  GameObject& body = self.GetChild(0)->GetGameObject();
  GameObject& effect = self.GetChild(1)->GetGameObject();
  body.SetActive(false);  // takes the volume out of play with it
  effect.SetActive(true);
  effect.GetTransform().SetPosition(body.GetTransform().Position());
  if (GamePlaySoundManager* sound = GamePlaySoundManager::Instance.Get()) sound->OnBirdHit();
}

void BirdController::OnDestroy() {
  if (Instance.Get() == this) Instance.Reset();
}

}  // namespace tw
