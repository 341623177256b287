/*
 * Converts points between canvas and world space for the camera, and steps particle effects.
 * Enabled cameras sit in the engine's list as raw pointers, so disabling takes them out again.
 * Play only sets up an emission debt; Simulate ages, moves and drops live particles, then, while
 * playing, pays the debt through Emit.
 */
#include "platform/render.h"

#include <algorithm>
#include <cmath>

#include "platform/detail/engine_access.h"
#include "platform/engine.h"

namespace tw {

void Camera::EngineEnable() { GetEngine().cameras_.push_back(this); }
void Camera::EngineDisable() {
  auto& v = GetEngine().cameras_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Vec3 Camera::CanvasToWorld(Vec3 c) const {
  // With orthographicSize 8 and a canvas 1600 high, one canvas unit is 16 / 1600 = 0.01 world
  // units.
  float unitsPerCanvas = orthographicSize * 2 / GetEngine().UI().Screen().height;
  Vec3 p = GetTransform().Position();
  return {p.x + c.x * unitsPerCanvas, p.y + c.y * unitsPerCanvas, 0};
}

Vec3 Camera::WorldToCanvas(Vec3 w) const {
  float canvasPerUnit = GetEngine().UI().Screen().height / (orthographicSize * 2);
  Vec3 p = GetTransform().Position();
  return {(w.x - p.x) * canvasPerUnit, (w.y - p.y) * canvasPerUnit, 0};
}

// Room for its most particles, from a system that went before when one did.
void ParticleSystem::EngineAwake() {
  detail::EngineAccess::TakeParticleRoom(GetEngine(), particles_,
                                         static_cast<size_t>(std::max(0, def.maxParticles)));
  if (def.playOnAwake) Play();
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  cycle_ = 0;
  emitDebt_ = static_cast<float>(def.burst);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Emit(Random& rng) {
  if (static_cast<int>(particles_.size()) >= def.maxParticles) return;
  Particle p;
  p.pos = def.worldSpace ? GetTransform().Position() : Vec3{};
  float half = def.spreadDegrees * 0.5f * 3.14159265f / 180.0f;
  // Angle, speed, lifetime and size are drawn in this fixed order; changing it alters seeded runs.
  float a = std::atan2(def.direction.y, def.direction.x) + rng.Range(-half, half);
  float s = rng.Range(def.speedMin, def.speedMax);
  p.vel = {std::cos(a) * s, std::sin(a) * s, 0};
  p.age = 0;
  p.life = rng.Range(def.lifetimeMin, def.lifetimeMax);
  p.size = rng.Range(def.sizeMin, def.sizeMax);
  p.color = startColor_;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt, Random& rng) {
  for (auto& p : particles_) {
    p.age += dt;
    p.vel += def.gravity * dt;
    p.pos += p.vel * dt;
  }
  // Dropping the dead before emitting frees their room under maxParticles.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (!playing_) return;
  emitDebt_ += def.rate * dt;
  // Fractions carry over: rate 20 at dt 0.03 adds 0.6 a step, so the second step reaches 1.2,
  // emits one and keeps 0.2. Debt is paid even when Emit finds the system full, so no backlog
  // builds up.
  while (emitDebt_ >= 1) {
    Emit(rng);
    emitDebt_ -= 1;
  }
  cycle_ += dt;
  if (cycle_ >= def.duration) {
    if (def.loop) {
      // Keeps the overshoot so cycles don't drift; the new burst comes out in the next Simulate.
      cycle_ -= def.duration;
      emitDebt_ += static_cast<float>(def.burst);
    } else {
      playing_ = false;
    }
  }
}

}  // namespace tw
