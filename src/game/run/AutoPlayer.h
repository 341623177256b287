// The built-in player of --autoplay. Every frame of play it reads the hazards
// ahead through the scene (the tagged volumes under "ObstacleParent", where
// they are and how they moved since the last frame), plays out the next second
// with and without a leap, and taps through the input queue, like a finger,
// when a leap beats what can be beaten (squirrels, birds, spikes, bombs) or
// clears what cannot (roofs, the running ninja); otherwise it does nothing.
// After a fall it presses the fail screen's "Retry" when there is one.
//   AddAutoPlayer(engine);   // once; it survives scene loads
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine.h"

namespace tw {

class AutoPlayer : public Behaviour {
 public:
  static inline Ref<AutoPlayer> Instance;

  static constexpr float kHorizon = 1.0f;     // seconds played out ahead
  static constexpr float kSimStep = 0.01f;    // seconds per step of that play-out
  static constexpr float kRetryDelay = 1.5f;  // real seconds before pressing "Retry"

  int TapCount() const { return taps_; }

  void Awake() override;
  void Update() override;

 private:
  enum class Kind : uint8_t { Squirrel, Bird, Spikes, Roof, Runner, Shield };
  struct Volume {
    uint64_t id;
    Kind kind;
    Vec3 centre, velocity;
    float halfW, halfH, radius;  // radius > 0: a circle
  };
  struct Seen {
    uint64_t id;
    Vec3 centre, velocity;
  };
  struct Outcome {
    bool dies = false;
    float when = 0;  // seconds until the fatal contact
    int beaten = 0;  // hazards beaten and pickups taken on the way
  };
  // A plan: leap after `first` seconds (< 0: stay), then back after `second` (< 0: no second leap).
  struct Plan {
    float first, second;
  };

  void Track(Transform& t);
  Outcome PlayOut(Plan plan) const;
  // Where a volume will be in `t` seconds; `spread` widens it where that is uncertain.
  Vec3 Predict(const Volume& v, float t, float& spread) const;
  void Tap();
  void PressRetry();

  Ref<GameObject> obstacles_;
  std::vector<Volume> volumes_;
  std::vector<Seen> seen_, seenNext_;
  mutable std::vector<uint8_t> gone_;  // per volume, during one play-out
  int taps_ = 0;
  long tapFrame_ = -100;  // frame of the last tap, which the engine applies next frame
  float failedFor_ = 0;   // real seconds since the current fall began
  double lastFixedTime_ = 0;
  float stepTime_ = 0;  // physics time run since the last frame
};

// Creates the surviving object that carries the AutoPlayer; nothing when one
// is already there.
void AddAutoPlayer(Engine& engine);

}  // namespace tw
