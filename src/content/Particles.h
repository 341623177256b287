// The game's particle effects, each named once: how it emits and moves. The
// builders give an effect its sprite, colour and place in the tree:
//   build::Emitter(Obj(e, "FootParti"), particles::kFootDust, art.footDust);
// Private to src/content/.
#pragma once
#include "content/Builders.h"
#include "platform/engine.h"

namespace tw::particles {

using Def = ParticleSystem::Def;

struct Range {
  float min, max;
};

// `d` with its particles' lifetime (seconds), speed and size (world units)
// drawn from these ranges.
constexpr Def Drawn(Range life, Range speed, Range size, Def d) {
  d.lifetimeMin = life.min;
  d.lifetimeMax = life.max;
  d.speedMin = speed.min;
  d.speedMax = speed.max;
  d.sizeMin = size.min;
  d.sizeMax = size.max;
  return d;
}

// `d` as a single burst, played when its object is switched on, over the
// boost auras.
constexpr Def Burst(Def d) {
  d.loop = false;
  d.playOnAwake = true;
  d.rate = 0;
  d.sortingOrder = build::order::kAura + 1;
  return d;
}

// Dust under the ninja after a point, tinted with the kind's colour; the
// contact rules start it.
inline constexpr Def kFootDust = Drawn({0.25f, 0.55f}, {0.6f, 1.6f}, {0.12f, 0.26f},
                                       {.playOnAwake = false,
                                        .rate = 36,
                                        .spreadDegrees = 80,
                                        .direction = {0, -1, 0},
                                        .gravity = {0, -2.5f, 0},
                                        .sortingOrder = build::order::kFoot});
// A few sparks in the dust, on the dust's first child.
inline constexpr Def kFootSparks =
    Drawn({0.3f, 0.6f}, {0.2f, 0.6f}, {0.05f, 0.1f},
          {.rate = 6, .direction = {0, -1, 0}, .sortingOrder = build::order::kFoot});
// Petals drifting down over the view on the way home.
inline constexpr Def kPetals = Drawn({3, 4.5f}, {2, 4}, {0.12f, 0.22f},
                                     {.duration = 2,
                                      .playOnAwake = false,
                                      .rate = 14,
                                      .spreadDegrees = 70,
                                      .direction = {0, -1, 0},
                                      .fade = false,
                                      .maxParticles = 80,
                                      .sortingOrder = build::order::kAura + 1});

// The high-score celebration. Game time runs at half speed while it plays, so
// its bursts are fast and short.
inline constexpr Def kPop = Burst(Drawn({0.5f, 0.8f}, {4, 8}, {0.14f, 0.3f},
                                        {.duration = 0.5f, .burst = 32, .gravity = {0, -4, 0}}));
inline constexpr Def kStars =
    Burst(Drawn({0.5f, 0.9f}, {2, 5}, {0.3f, 0.5f}, {.duration = 0.5f, .burst = 12}));
// Confetti thrown up, or up and away from a wall.
constexpr Def Confetti(Vec3 direction) {
  return Burst(Drawn({0.8f, 1.3f}, {5, 10}, {0.12f, 0.22f},
                     {.duration = 0.5f,
                      .burst = 40,
                      .spreadDegrees = 60,
                      .direction = direction,
                      .gravity = {0, -12, 0},
                      .endSizeFactor = 1,
                      .fade = false,
                      .maxParticles = 40}));
}
inline constexpr Def kConfetti = Confetti({0, 1, 0});
inline constexpr Def kConfettiFromLeft = Confetti({1, 1, 0});
inline constexpr Def kConfettiFromRight = Confetti({-1, 1, 0});

}  // namespace tw::particles

namespace tw::build {

// A particle effect on `go`, of `sprite` in `color`.
inline ParticleSystem& Emitter(GameObject& go, const ParticleSystem::Def& def,
                               const SpriteRef& sprite, Color color = Color::White()) {
  auto& ps = go.AddComponent<ParticleSystem>(def);
  ps.sprite = sprite;
  ps.SetStartColor(color);
  return ps;
}

}  // namespace tw::build
