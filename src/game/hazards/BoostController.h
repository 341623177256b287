// The four boosts (squirrel, bird, spike, bomb). The contact rules report each
// beaten hazard (Squirrel_Add ...); three of one kind in a row start that
// kind's boost for 3.7 seconds of game time, a different kind restarts the
// count. While IsBoosted is true movement, contacts, spawning and birds change
// their rules. Every boost start adds one to the kind's stored count, which
// the boost-level bars (BoostLevels) turn into levels.
#pragma once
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

  BoostController();

  // A boost is running in the live scene (false without a controller).
  static bool Boosting() {
    BoostController* b = Instance.Get();
    return b && b->IsBoosted;
  }

  // One take-out of a kind; ignored while the run has not started.
  void Squirrel_Add();
  void Bird_Add();
  void Spike_Add();
  void Bomb_Add();
  // Grant a kind's boost outright (controls; no game logic calls them).
  void Boost_SQ();
  void Boost_BRD();
  void Boost_SPK();
  void Boost_BMB();

  void StartBoost();
  void StopBoost();      // also the scheduled call "StopBoost"
  void UpdateBoosters(); // pips from the counts; starts a boost at a count of 3

  void Awake() override;
  void Start() override;
};

}  // namespace tw
