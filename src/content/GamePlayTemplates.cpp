#include "content/GamePlayTemplates.h"

#include <cmath>
#include <string>
#include <utility>

#include "content/Builders.h"
#include "content/Kits.h"
#include "game/hazards/BirdController.h"
#include "game/hazards/RoofController.h"
#include "game/hazards/RunningNinja.h"
#include "game/hazards/ShildController.h"
#include "game/hazards/SpikeNinja.h"
#include "game/hazards/SquirrelController.h"
#include "game/run/Detect_ColliderOverlap.h"
#include "game/run/PartController.h"
#include "game/run/Rotator.h"

namespace tw {

using namespace build;

namespace {

constexpr Color kRopeColor = Color::Hex(0x6B4A2E);
constexpr Color kBeamColor = Color::Hex(0x3B2A22);

// Where hazards meet the ninja. The ninja's volume on a wall spans x 1.8..2.4
// (mirrored on the left), so everything that should reach a wall comes that far.
constexpr float kRunnerTurn = 1.75f;  // the running ninja's turning points
constexpr float kStuck = 2.3f;        // a spike or bomb stuck in a wall's inner face
constexpr Vec3 kHand{3.0f, 1.5f};     // where the throwers release, over the right wall

// ---- clips shared by every instance of a template

// A hit effect bursts out and fades; it starts when the effect is first shown.
ClipPtr PopClip() {
  auto c = Clip("Pop", 0.7f, false);
  c->Track("", AnimProp::ScaleUniform, {{0, 0.5f}, {0.12f, 1.2f}, {0.25f, 1.0f}});
  c->Track("", AnimProp::Alpha, {{0, 1}, {0.35f, 1}, {0.7f, 0}});
  return c;
}

// The bird's attack, on the bird's root; the root hovers 3.75 above the player,
// so local y -3.75 is the player's height. Wind-up (pulls back and up), a dive
// at the left wall, a sweep across to the right wall, then away: a ninja on
// either wall is reached unless it is in mid-leap when the bird arrives (the
// mirrored bird dives at the right wall first).
ClipPtr SwoopClip() {
  auto c = Clip("Swoop", 2.2f, false);
  c->Track("Body", AnimProp::PosX,
           {{0, 1.1f}, {0.4f, 1.75f}, {0.85f, -1.75f}, {1.3f, 1.75f}, {2.2f, 6.0f}});
  c->Track("Body", AnimProp::PosY,
           {{0, 0}, {0.4f, 0.8f}, {0.85f, -3.75f}, {1.3f, -3.75f}, {2.2f, 1.5f}});
  c->Track("Body", AnimProp::RotY, {{0, 180}, {0.85f, 0}}, true);
  return c;
}

// Wings beating while the bird waits and hovers.
ClipPtr FlapClip() {
  auto c = Clip("Flap", 0.32f, true);
  c->Track("", AnimProp::ScaleY, {{0, 1}, {0.16f, 0.84f}, {0.32f, 1}});
  return c;
}

// Points of a lob from `from` to `to` rising `lift` above the straight line.
std::vector<std::pair<float, Vec3>> Arc(Vec3 from, Vec3 to, float lift, float t0, float t1,
                                        int n = 6) {
  std::vector<std::pair<float, Vec3>> pts;
  for (int i = 0; i <= n; ++i) {
    float f = static_cast<float>(i) / static_cast<float>(n);
    Vec3 p = Vec3::Lerp(from, to, f);
    p.y += lift * 4 * f * (1 - f);
    pts.push_back({t0 + (t1 - t0) * f, p});
  }
  return pts;
}

// A projectile's flight: hidden (scale 0) in the thrower's hand until `release`,
// then along `path`, then held where the path ends (stuck in a wall).
void Throw(AnimClip& c, const std::string& path, float release,
           std::vector<std::pair<float, Vec3>> flight) {
  std::vector<AnimKey> xs{{0, kHand.x}}, ys{{0, kHand.y}};
  for (auto& [t, p] : flight) {
    xs.push_back({t, p.x});
    ys.push_back({t, p.y});
  }
  c.Track(path, AnimProp::PosX, std::move(xs));
  c.Track(path, AnimProp::PosY, std::move(ys));
  c.Track(path, AnimProp::ScaleUniform, {{0, 0}, {release, 0}, {release + 0.06f, 1}});
}

// Spikes fly fast and stick in the walls above the ninja, zigzagging: left,
// right and, from 8500 points, left again higher up. Each can be leapt through
// (beaten) or passed on the other wall. Times after the throw starts, which is
// when the player is 3.75 below the ninja.
ClipPtr SpikeThrowClip() {
  auto c = Clip("Throw", 1.2f, false);
  Throw(*c, "SpikeA", 0.0f, {{0.0f, kHand}, {0.4f, {-kStuck, 1.0f}}});
  Throw(*c, "SpikeX", 0.5f, {{0.5f, kHand}, {0.8f, {0.2f, 4.6f}}, {0.95f, {-kStuck, 4.2f}}});
  Throw(*c, "SpikeB", 0.25f, {{0.25f, kHand}, {0.45f, {0.6f, 3.0f}}, {0.62f, {kStuck, 2.6f}}});
  return c;
}

// Bombs are lobbed, stick to the walls and slide slowly down towards the ninja.
ClipPtr BombThrowClip() {
  auto c = Clip("Lob", 3.0f, false);
  auto lob = [&](const char* path, float release, Vec3 land, float lift, float landAt,
                 float slideTo) {
    auto pts = Arc(kHand, land, lift, release, landAt);
    pts.push_back({3.0f, {land.x, slideTo}});
    Throw(*c, path, release, std::move(pts));
  };
  lob("BombA", 0.0f, {-kStuck, 1.6f}, 2.2f, 0.7f, 0.2f);
  lob("BombX", 0.6f, {-kStuck, 4.6f}, 2.0f, 1.3f, 3.6f);
  lob("BombB", 0.35f, {kStuck, 3.0f}, 2.4f, 0.95f, 1.8f);
  return c;
}

// The running ninja runs along its beam from wall to wall and back, pausing at
// each wall: a ninja clinging there as it passes is knocked off.
ClipPtr RunClip() {
  const float x = kRunnerTurn;
  auto c = Clip("Run", 2.4f, true);
  c->Track("Runner", AnimProp::PosX, {{0, -x}, {0.3f, -x}, {1.2f, x}, {1.5f, x}, {2.4f, -x}});
  c->Track("Runner", AnimProp::PosY,
           {{0.3f, 0.1f},
            {0.45f, 0.22f},
            {0.6f, 0.1f},
            {0.75f, 0.22f},
            {0.9f, 0.1f},
            {1.05f, 0.22f},
            {1.2f, 0.1f},
            {1.5f, 0.1f},
            {1.65f, 0.22f},
            {1.8f, 0.1f},
            {1.95f, 0.22f},
            {2.1f, 0.1f},
            {2.25f, 0.22f},
            {2.4f, 0.1f}});
  c->Track("Runner", AnimProp::RotY, {{0, 0}, {1.35f, 180}}, true);
  return c;
}

ClipPtr BobClip(float rise, float period) {
  auto c = Clip("Bob", period, true);
  c->Track("", AnimProp::PosY, {{0, 0}, {period / 2, rise}, {period, 0}});
  return c;
}

ClipPtr PulseClip(float from, float to, float period) {
  auto c = Clip("Pulse", period, true);
  c->Track("", AnimProp::ScaleUniform, {{0, from}, {period / 2, to}, {period, from}});
  return c;
}

struct Clips {
  ClipPtr pop = PopClip();
  ClipPtr swoop = SwoopClip();
  ClipPtr flap = FlapClip();
  ClipPtr spikeThrow = SpikeThrowClip();
  ClipPtr bombThrow = BombThrowClip();
  ClipPtr run = RunClip();
  ClipPtr float_ = BobClip(0.25f, 1.2f);
  ClipPtr glow = PulseClip(0.62f, 0.78f, 0.8f);
  ClipPtr idle = BobClip(0.1f, 0.9f);
  ClipPtr spark = PulseClip(0.6f, 1.1f, 0.16f);
};

// A hit effect: hidden until the hit shows it, then it bursts and fades.
GameObject& HitEffect(Engine& e, const Clips& clips, std::string name, GameObject& parent,
                      const SpriteRef& sprite, Vec3 pos = {}) {
  GameObject& hit = Obj(e, std::move(name), &parent, pos);
  AddSprite(hit, sprite, order::kHit);
  Animate(hit, {clips.pop});
  hit.SetActive(false);
  return hit;
}

// ---- the templates

GameObject& BuildSection(Engine& e, const art::ArtKit& art) {
  GameObject& part = Obj(e, "Part");
  part.AddComponent<PartController>();
  AddSprite(Obj(e, "WallL", &part, {-shaft::kWallCentre, 0}), art.wall, order::kWall);
  GameObject& right = Obj(e, "WallR", &part, {shaft::kWallCentre, 0});
  right.GetTransform().SetLocalEulerAngles({0, 180, 0});
  AddSprite(right, art.wall, order::kWall);

  // Three hanging slots per section, each on a random wall with a random
  // ornament or none, so that the three recycled sections do not look alike.
  const SpriteRef* ornaments[] = {&art.lantern, &art.vine, &art.banner, nullptr};
  const float slotTop[] = {6.2f, 1.7f, -2.8f};
  for (float top : slotTop) {
    const SpriteRef* pick = ornaments[e.Rand().Range(0, 4)];
    if (!pick) continue;
    float side = e.Rand().Range(0, 2) == 0 ? -1.0f : 1.0f;
    // Hung just inside the face; lanterns swing a little further out.
    float inset = pick == &art.lantern ? 0.45f : 0.28f;
    GameObject& orn = Obj(e, "Ornament", &part, {side * (shaft::kWallFace - inset), top});
    AddSprite(orn, *pick, order::kDecor);
  }
  return part;
}

// Squirrel: runs on a rope from wall to wall without pause. Child 0 is the
// body and carries the "Squirrel" volume; child 1 the hit effect.
GameObject& BuildSquirrel(Engine& e, const art::ArtKit& art, const Clips& clips) {
  GameObject& root = Obj(e, "Squirrel");
  root.AddComponent<SquirrelController>();  // SwitchSpeed 15: crosses in 0.22 s
  GameObject& body = Obj(e, "Squirrel", &root, {0, 0.42f});
  body.SetTag("Squirrel");
  AddSprite(body, art.squirrel, order::kCritter);
  Box(body, {0.85f, 0.55f}, {0, -0.12f});
  HitEffect(e, clips, "SquirrelHit", root, art.squirrelHit, {0, 0.42f});
  Rect(Obj(e, "Rope", &root, {0, -0.02f}), art.white, {2 * shaft::kWallFace, 0.06f}, order::kRope,
       kRopeColor);
  return root;
}

// Roof: child 0 holds the two shapes, both jutting from the left wall; the
// roof controller keeps the short one unmirrored or the long one mirrored (so
// on the right wall). The other wall is always clear.
GameObject& BuildRoof(Engine& e, const art::ArtKit& art, const Clips& clips) {
  GameObject& root = Obj(e, "Roof");
  root.AddComponent<RoofController>();
  GameObject& pieces = Obj(e, "Pieces", &root);
  auto piece = [&](const char* name, const SpriteRef& sprite, float length) {
    // The sprite's pivot is its wall end; it starts a little inside the wall.
    GameObject& p = Obj(e, name, &pieces, {-shaft::kWallFace - 0.12f, 0});
    p.SetTag("Roof");
    AddSprite(p, sprite, order::kRoof);
    Box(p, {length - 0.2f, 0.5f}, {length / 2, 0.06f});
    HitEffect(e, clips, "RoofHit", p, art.roofHit, {length / 2, 0});
  };
  piece("RoofShort", art.roofShort, 1.46f);
  piece("RoofLong", art.roofLong, 2.46f);
  return root;
}

// Bird: waits, hovers 3.75 above the player, then swoops (the root's animator,
// switched on by BirdController). Child 0 is the body with the "Bird" volume
// on its child; child 1 the hit effect.
GameObject& BuildBird(Engine& e, const art::ArtKit& art, const Clips& clips) {
  GameObject& root = Obj(e, "Bird");
  Animate(root, {clips.swoop}, false);
  root.AddComponent<BirdController>();
  GameObject& body = Obj(e, "Body", &root, {1.1f, 0});
  body.GetTransform().SetLocalEulerAngles({0, 180, 0});  // looks into the shaft
  AddSprite(body, art.bird, order::kBird);
  Animate(body, {clips.flap});
  GameObject& volume = Obj(e, "Bird", &body);
  volume.SetTag("Bird");
  Circle(volume, 0.38f);
  volume.AddComponent<Detect_ColliderOverlap>();
  HitEffect(e, clips, "BirdHit", root, art.birdHit);
  return root;
}

// A thrower clings to the outside of the right wall (mirrored: the left one),
// half hidden by it. Child 1 is the throw with its projectiles; child 1 of the
// throw exists only from 8500 points.
GameObject& BuildThrower(Engine& e, const art::ArtKit& art, const Clips& clips, bool bombs) {
  GameObject& root = Obj(e, bombs ? "2.BombNinja" : "1.SpikeNinja");
  root.AddComponent<SpikeNinja>();
  GameObject& thrower = Obj(e, "Thrower", &root, {3.5f, kHand.y - 0.3f});
  thrower.GetTransform().SetLocalEulerAngles({0, 180, 0});
  AddSprite(thrower, bombs ? art.bombNinja : art.spikeNinja, order::kThrower);
  Animate(thrower, {clips.idle});

  GameObject& parent = Obj(e, bombs ? "BombParent" : "SpikeParent", &root);
  Animate(parent, {bombs ? clips.bombThrow : clips.spikeThrow}, false);
  const char* names[] = {bombs ? "BombA" : "SpikeA", bombs ? "BombX" : "SpikeX",
                         bombs ? "BombB" : "SpikeB"};
  for (const char* name : names) {
    GameObject& p = Obj(e, name, &parent, kHand);
    p.GetTransform().SetLocalScale({0, 0, 0});  // in the hand until thrown
    p.SetTag("Spikes");
    AddSprite(p, bombs ? art.bomb : art.shuriken, order::kProjectile);
    Circle(p, bombs ? 0.3f : 0.26f);
    auto& spin = p.AddComponent<Rotator>();
    spin.Direction = {0, 0, bombs ? -40.0f : -144.0f};  // x Speed 5: 200 or 720 degrees a second
    HitEffect(e, clips, "Hit", p, bombs ? art.bombHit : art.spikeHit);
    if (bombs) {
      GameObject& fuse = Obj(e, "Fuse", &p, {0.26f, 0.3f});
      AddSprite(fuse, art.footDust, order::kProjectile + 1, Color::Hex(0xFFD54A));
      Animate(fuse, {clips.spark});
    } else {
      GameObject& glint = Obj(e, "Glint", &p);
      Rect(glint, art.footDust, {0.7f, 0.7f}, order::kProjectile - 1, Color{1, 1, 1, 0.45f});
    }
  }
  return root;
}

// Running ninja: runs along a beam across the shaft, back and forth. It cannot
// be beaten; the ninja passes it on the wall it is not running to.
GameObject& BuildRunningNinja(Engine& e, const art::ArtKit& art, const Clips& clips) {
  GameObject& root = Obj(e, "RunningNinja");
  root.AddComponent<RunningNinja>();
  // A slightly different pace each time, so its position cannot be learnt by heart.
  Animate(root, {clips.run}).speed = e.Rand().Range(0.85f, 1.15f);
  GameObject& runner = Obj(e, "Runner", &root, {-kRunnerTurn, 0.1f});
  runner.SetTag("RunningNinja");
  AddSprite(runner, art.runningNinja, order::kCritter);
  Box(runner, {0.6f, 1.0f});
  Rect(Obj(e, "Beam", &root, {0, -0.55f}), art.white, {2 * shaft::kWallFace, 0.14f}, order::kRope,
       kBeamColor);
  return root;
}

// Shield pickup: floats in the middle of the shaft, caught in mid-leap. The
// "Shield" volume sits two levels below the root.
GameObject& BuildShield(Engine& e, const art::ArtKit& art, const Clips& clips) {
  GameObject& root = Obj(e, "ShieldPickup");
  root.AddComponent<ShildController>();
  GameObject& bob = Obj(e, "Float", &root);
  Animate(bob, {clips.float_});
  GameObject& halo = Obj(e, "Halo", &bob);
  AddSprite(halo, art.shieldBubble, order::kPickup - 1, Color{1, 1, 1, 0.55f});
  Animate(halo, {clips.glow});
  GameObject& volume = Obj(e, "Shield", &bob);
  volume.SetTag("Shield");
  AddSprite(volume, art.shieldPickup, order::kPickup);
  Circle(volume, 0.45f);
  volume.AddComponent<Detect_ColliderOverlap>();
  return root;
}

}  // namespace

// What the templates draw from, kept by the templates' owner.
struct GamePlayTemplates::Parts {
  const art::ArtKit* art;
  Clips clips;
};

GamePlayTemplates::GamePlayTemplates(const Content& content)
    : parts_(std::make_unique<const Parts>(Parts{&ArtOf(content), Clips()})) {
  // Each template holds one pointer, so that handing a copy to a behaviour
  // at every scene load takes no memory.
  const Parts* p = parts_.get();
  section = [p](Engine& e) -> GameObject& { return BuildSection(e, *p->art); };
  hazards = {
      [p](Engine& e) -> GameObject& { return BuildSquirrel(e, *p->art, p->clips); },
      [p](Engine& e) -> GameObject& { return BuildRoof(e, *p->art, p->clips); },
      [p](Engine& e) -> GameObject& { return BuildBird(e, *p->art, p->clips); },
      [p](Engine& e) -> GameObject& { return BuildThrower(e, *p->art, p->clips, false); },
      [p](Engine& e) -> GameObject& { return BuildThrower(e, *p->art, p->clips, true); },
      [p](Engine& e) -> GameObject& { return BuildRunningNinja(e, *p->art, p->clips); },
  };
  shield = [p](Engine& e) -> GameObject& { return BuildShield(e, *p->art, p->clips); };
}

GamePlayTemplates::~GamePlayTemplates() = default;

}  // namespace tw
