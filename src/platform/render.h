// What the screen shows, as data: sprite renderers, the camera and particle
// effects. The backend draws them; headless runs keep their state the same way.
#pragma once
#include <vector>

#include "platform/core.h"
#include "platform/image.h"

namespace tw {

class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  Color color = Color::White();  // tint, multiplied with the picture
  int sortingOrder = 0;          // higher draws on top
  bool flipX = false;
  // Draw size in local units; zero means the sprite's own size.
  Vec3 size{};

  SpriteRenderer() = default;
  explicit SpriteRenderer(SpriteRef s, int order = 0) : sprite(std::move(s)), sortingOrder(order) {}
};

// An orthographic camera looking down -z at the XY plane.
class Camera : public Component {
 public:
  float orthographicSize = 8.0f;  // half the view's height in world units
  Color clearColor = Color::Black();

  // World position of a canvas point (canvas units, origin at the centre).
  Vec3 CanvasToWorld(Vec3 canvas) const;
  Vec3 WorldToCanvas(Vec3 world) const;

 protected:
  void EngineEnable() override;
  void EngineDisable() override;
};

// A particle effect: emits while playing; stopping lets live particles finish.
class ParticleSystem : public Component {
 public:
  struct Def {
    float duration = 1;  // seconds of emission per cycle
    bool loop = true;
    bool playOnAwake = true;
    float rate = 20;  // particles per second while emitting
    int burst = 0;    // particles at the start of each cycle
    float lifetimeMin = 0.4f, lifetimeMax = 0.8f;
    float speedMin = 0.5f, speedMax = 1.5f;
    float sizeMin = 0.1f, sizeMax = 0.2f;  // world units
    float spreadDegrees = 360;             // cone around `direction`
    Vec3 direction{0, 1, 0};
    Vec3 gravity{};  // world units per second squared
    float endSizeFactor = 0.2f;
    bool fade = true;        // alpha goes to 0 over a particle's life
    bool worldSpace = true;  // particles stay where they were emitted
    int maxParticles = 64;
    int sortingOrder = 5;
  };
  struct Particle {
    Vec3 pos, vel;
    float age, life, size;
    Color color;
  };

  ParticleSystem() = default;
  explicit ParticleSystem(Def d) : def(d) {}
  Def def;
  SpriteRef sprite;

  void Play();  // nothing when already playing
  void Stop();
  void Clear() { particles_.clear(); }
  bool IsPlaying() const { return playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  // Applies to particles emitted from now on.
  void SetStartColor(Color c) { startColor_ = c; }
  Color StartColor() const { return startColor_; }
  const std::vector<Particle>& Particles() const { return particles_; }

 protected:
  void EngineAwake() override;

 private:
  friend class Engine;
  void Simulate(float dt, Random& rng);
  void Emit(Random& rng);

  std::vector<Particle> particles_;
  Color startColor_ = Color::White();
  bool playing_ = false;
  float cycle_ = 0, emitDebt_ = 0;
};

}  // namespace tw
