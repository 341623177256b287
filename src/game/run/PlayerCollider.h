// The ninja's contact rules: on every trigger entry decides whether the
// contact ends the run, spends the shield, beats the hazard (and earns a boost
// point) or grants a shield. Also keeps the shield's visible state (bubble,
// "ShildStart"/"ShildEnd" effects, the shield button) and the foot effect
// under the ninja. One per gameplay scene, reached through
// `PlayerCollider::Instance`.
#pragma once
#include "game/hazards/BoostKinds.h"
#include "platform/engine.h"

namespace tw {

class PlayerCollider : public Behaviour {
 public:
  static constexpr float kFootDrop = 0.35f;  // the foot effect sits this far below

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  static inline Ref<PlayerCollider> Instance;
  // The foot effect; the first child of its object has a second effect that
  // takes the same colour.
  Ref<ParticleSystem> FootParti;
  Color SquirrelColor, BirdColor, SpikeColor, BombColor;  // foot colour per boost point
  Ref<GameObject> ShildObj;  // the shield bubble; its first child grows during a boost
  bool IsShilded = false;

  void DisableShild();  // IsShilded = false ("DisableShild", for scene bindings)
  // Starts the foot effect and gives both of its effects the start colour.
  void SwitchPartiColor(Color clr);

  void Awake() override;
  void OnTriggerEnter(Collider2D& other) override;
  void Update() override;

 private:
  void SetShieldButton(bool interactable);
  // A hazard of `kind` beaten for a point: the boost count and the foot colour.
  void Point(BoostKind kind);
};

}  // namespace tw
