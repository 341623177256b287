// The four boosts (squirrel, bird, spike, bomb). The contact rules report each
// beaten hazard (Add, or Squirrel_Add ... by name); three of one kind in a row
// start that kind's boost for 3.7 seconds of game time, a different kind
// restarts the count. While IsBoosted is true movement, contacts, spawning and
// birds change their rules. Every boost start adds one to the kind's stored
// count, which the boost-level bars (BoostLevels) turn into levels. What
// belongs to each kind is listed once, in BoostKinds.
#pragma once
#include "game/hazards/BoostKinds.h"
#include "platform/engine.h"

namespace tw {

class BoostController : public Behaviour {
 public:
  static inline Ref<BoostController> Instance;

  // Progress pips per kind: children 0..2 light up with the count.
  Ref<GameObject> SquirrelParent, BirdParent, SpikeParent, BombParent;
  // Consecutive take-outs per kind, 0..3; at most one is non-zero.
  int SquirrelInt = 0, BirdInt = 0, SpikeInt = 0, BombInt = 0;
  bool IsBoosted = false;  // a boost is running
  // Effects shown while the matching boost runs; inactive otherwise.
  Ref<GameObject> SqBoost, BrdBoost, SpkBoost, BmBoost;

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // One take-out of a kind; ignored while play is not running.
  void Add(BoostKind kind);
  // Grants a kind's boost outright (controls and the first-reward offer).
  void Grant(BoostKind kind);
  int Count(BoostKind kind) const { return this->*Slot(kind).count; }

  // Add and Grant by the names scene data binds.
  void Squirrel_Add();
  void Bird_Add();
  void Spike_Add();
  void Bomb_Add();
  void Boost_SQ();
  void Boost_BRD();
  void Boost_SPK();
  void Boost_BMB();

  void StartBoost();
  void StopBoost();       // also the scheduled call "StopBoost"
  void UpdateBoosters();  // pips from the counts; starts a boost at a count of 3

  void Awake() override;
  void Start() override;

 private:
  // `kind` counts `n`, every other kind 0.
  void CountOnly(BoostKind kind, int n);
};

}  // namespace tw
