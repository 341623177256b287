// The game's speed, for everything that changes it: the slow motions of the
// first-reward offer and of the high-score celebration, and the freeze under a
// full-screen advert. Each slow motion starts and ends only its own effect;
// while two run the slower sets the pace. The physics step always shortens
// by the same factor as the time scale, so physics steps keep their real-time
// rate whichever effect ends first, and an advert that ends (paid or not)
// gives back the slow motion still running, not full speed on a short step.
//
// Each effect keeps its own state (a SlowMotion base beside its Behaviour).
// The running ones are linked in a list, like the singletons a static of the
// game: an effect leaves it when it ends and, at the latest, when it is
// destroyed; one whose object is inactive slows nothing, and each answers
// only for its own engine. Nothing here touches the heap.
#pragma once

#include "platform/engine.h"

namespace tw {

class SlowMotion {
 public:
  SlowMotion() = default;
  SlowMotion(const SlowMotion&) = delete;
  SlowMotion& operator=(const SlowMotion&) = delete;
  virtual ~SlowMotion();

  float slowScale = 0;  // the time scale this effect asks for; 0: not running
  // The speed and step when nothing slowed the game, found by the first of
  // the running effects to start; the last to end gives them back.
  float normalScale = 1;
  float normalStep = 0.02f;

 private:
  friend struct GameSpeed;
  void Link(const Behaviour& owner);
  void Unlink();
  static inline SlowMotion* running_ = nullptr;
  SlowMotion* next_ = nullptr;
  const Behaviour* owner_ = nullptr;  // the effect's behaviour, while linked
  bool linked_ = false;
};

struct GameSpeed {
  // `mine`'s slow motion at `scale` of normal speed; `self` is its behaviour.
  static void StartSlow(Behaviour& self, SlowMotion& mine, float scale);
  // Ends `mine`'s slow motion (nothing if it was not running).
  static void StopSlow(Behaviour& self, SlowMotion& mine);
  // Play at normal speed again (an advert has ended, play resumes): the
  // slow motions still running set the time scale, 1 when none.
  static void Resume(Behaviour& any);
  // The slowest running effect of `any`'s engine other than `except`, or none.
  static const SlowMotion* Slowest(const Behaviour& any, const SlowMotion* except = nullptr);
};

}  // namespace tw
