#include "game/run/PlayerCollider.h"

#include <optional>
#include <string>
#include <string_view>

#include "game/audio/GamePlaySoundManager.h"
#include "game/hazards/BirdController.h"
#include "game/hazards/BoostController.h"
#include "game/hazards/RoofController.h"
#include "game/hazards/SpikeNinja.h"
#include "game/hazards/SquirrelController.h"
#include "game/run/PlayerController.h"
#include "game/run/RunState.h"
#include "game/screens/UIManager.h"

namespace tw {

namespace {

void Fall() {
  if (auto* p = PlayerController::Instance.Get()) p->FallDownPlayer();
}

// The controller of a touched hazard piece, `levels` up from it (1 parent,
// 2 grandparent); none, with a line, when the template is not as expected.
template <class T>
T* ControllerAbove(GameObject& touched, int levels, const char* what, Log& log) {
  Transform* t = &touched.GetTransform();
  for (int k = 0; k < levels && t; ++k) t = t->Parent();
  T* c = t ? t->GetGameObject().GetComponent<T>() : nullptr;
  if (!c)
    log.Warning("contact with '" + touched.Name() + "' (tag '" + touched.Tag() + "') finds no " +
                what + (levels == 1 ? " on its parent" : " on its grandparent"));
  return c;
}

const std::string& ParentName(GameObject& go) {
  static const std::string none;
  Transform* p = go.GetTransform().Parent();
  return p ? p->GetGameObject().Name() : none;
}

}  // namespace

std::span<const Operation> PlayerCollider::Operations() {
  static const Operation kOperations[] = {
      {"DisableShild", &PlayerCollider::DisableShild},
  };
  return kOperations;
}

void PlayerCollider::Awake() { Instance = this; }

void PlayerCollider::DisableShild() { IsShilded = false; }

void PlayerCollider::SwitchPartiColor(Color clr) {
  if (!FootParti) return;
  FootParti->Play();
  FootParti->SetStartColor(clr);
  Transform& t = FootParti->GetTransform();
  if (t.ChildCount() > 0)
    if (auto* second = t.GetChild(0)->GetGameObject().GetComponent<ParticleSystem>())
      second->SetStartColor(clr);
}

void PlayerCollider::Point(BoostKind kind) {
  if (auto* boost = BoostController::Instance.Get()) boost->Add(kind);
  SwitchPartiColor(this->*Slot(kind).colour);
}

void PlayerCollider::OnTriggerEnter(Collider2D& other) {
  if (RunState::Paused()) return;  // a paused contact does nothing; the hazard stays harmful
  GameObject& obj = other.GetGameObject();
  const bool boosted = RunState::Boosting();
  const bool inAir = RunState::PlayerInAir();

  // Squirrels, spikes, bombs and birds: beaten in mid-leap or by the shield,
  // fatal on a wall without one; a boost beats them without a point. `point`:
  // the boost kind the beaten piece counts for, if any.
  auto beatable = [&](std::optional<BoostKind> point, auto beat) {
    if (boosted) {
      beat();
    } else if (!inAir && !IsShilded) {
      Fall();
    } else {
      if (!inAir) IsShilded = false;  // on a wall the shield takes the hit
      if (point) Point(*point);
      beat();
    }
  };
  constexpr std::optional<BoostKind> none;

  if (obj.CompareTag("Squirrel")) {
    auto* sq = ControllerAbove<SquirrelController>(obj, 1, "SquirrelController", Logger());
    beatable(obj.Name() == "Squirrel" ? BoostKind::Squirrel : none, [&] {
      if (sq) sq->DestroySquirrelHere();
    });
  } else if (obj.CompareTag("Spikes")) {
    auto* ninja = ControllerAbove<SpikeNinja>(obj, 2, "SpikeNinja", Logger());
    const std::string& thrown = ParentName(obj);  // the parent tells spikes from bombs
    const std::optional<BoostKind> point = thrown == "SpikeParent"  ? BoostKind::Spike
                                           : thrown == "BombParent" ? BoostKind::Bomb
                                                                    : none;
    beatable(point, [&] {
      if (ninja) ninja->DestroySpikeHere(obj);
    });
  } else if (obj.CompareTag("Bird")) {
    auto* bird = ControllerAbove<BirdController>(obj, 2, "BirdController", Logger());
    beatable(obj.Name() == "Bird" ? BoostKind::Bird : none, [&] {
      if (bird) bird->DestoyBirdHere();
    });
  } else if (obj.CompareTag("Roof")) {
    // A leap does not beat a roof.
    if (boosted || IsShilded) {
      if (!boosted) IsShilded = false;
      if (auto* roof = ControllerAbove<RoofController>(obj, 2, "RoofController", Logger()))
        roof->DestroyRoofHere();
    } else {
      Fall();
    }
  } else if (obj.CompareTag("RunningNinja")) {
    if (boosted) return;  // passes through
    if (IsShilded) {
      IsShilded = false;
      Destroy(obj);
      if (auto* s = GamePlaySoundManager::Instance.Get()) s->OnEnemyHit();
    } else {
      Fall();
    }
  } else if (obj.CompareTag("Shield")) {
    IsShilded = true;
    Transform* p = obj.GetTransform().Parent();
    Transform* root = p ? p->Parent() : nullptr;
    if (root)
      Destroy(root->GetGameObject());
    else
      Logger().Warning("shield pickup '" + obj.Name() +
                       "' has no root two levels up; nothing removed");
  }
}

void PlayerCollider::SetShieldButton(bool interactable) {
  if (auto* ui = UIManager::Instance.Get())
    if (auto* b = ui->ShieldObj.Get()) b->interactable = interactable;
}

void PlayerCollider::Update() {
  if (FootParti)
    FootParti->GetTransform().SetPosition(GetTransform().Position() + Vec3{0, -kFootDrop, 0});

  // The bubble follows IsShilded with at most a frame's delay; the gain and
  // loss effects happen on the frame of change.
  if (GameObject* bubble = ShildObj.Get()) {
    const bool showing = bubble->ActiveSelf();
    // The gain and loss markers are looked up by name only on a frame of change.
    auto show = [this](std::string_view name, bool on) {
      if (Transform* t = GetTransform().Find(name)) t->GetGameObject().SetActive(on);
    };
    if (IsShilded && showing) {
      if (bubble->GetTransform().ChildCount() > 0)
        bubble->GetTransform().GetChild(0)->SetLocalScale(RunState::Boosting() ? Vec3{2, 2, 2}
                                                                               : Vec3{1, 1, 1});
    } else if (IsShilded) {
      if (auto* s = GamePlaySoundManager::Instance.Get()) s->OnCollectShield();
      SetShieldButton(false);
      show("ShildStart", true);
      show("ShildEnd", false);
      bubble->SetActive(true);
    } else if (showing) {
      SetShieldButton(App().Online());
      if (auto* s = GamePlaySoundManager::Instance.Get()) s->OnDestroyShield();
      show("ShildStart", false);
      show("ShildEnd", true);
      bubble->SetActive(false);
    }
  }
  if (!App().Online()) SetShieldButton(false);
}

}  // namespace tw
