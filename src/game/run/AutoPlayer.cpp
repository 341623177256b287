#include "game/run/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "game/run/GameManager.h"
#include "game/run/PlayerController.h"
#include "game/run/RunState.h"

namespace tw {

namespace {

// How the hazards move, as far as the player can see it.
constexpr float kSquirrelTurn = 1.65f;  // squirrels run between these wall points
constexpr float kSquirrelSpeed = 15;    // assumed before a squirrel has been seen moving
constexpr float kRunnerTurn = 1.75f;    // the running ninja turns (and pauses) here
constexpr float kRunnerSpeed = 3.9f;    // its usual speed between the walls
constexpr float kRunnerPause = 0.33f;   // its pause at a wall, as a share of one run
constexpr float kStuck = 2.3f;          // thrown spikes and bombs stick in the walls here
constexpr float kBirdTurn = 1.75f;      // a diving bird turns along the wall here...
constexpr float kBirdSweep = 8;         // ...and sweeps across at this speed
constexpr float kTeleport = 25;         // faster than this is a jump (a lift), not motion
constexpr float kTapLatency = 0.03f;    // a tap moves the ninja about a frame and a step later
constexpr float kLanding = 0.07f;       // this close to landing counts as on the wall
constexpr float kMargin = 0.04f;        // extra room kept from what kills
constexpr float kTiming = 0.015f;       // seconds of doubt about when a step moves things

bool Overlaps(Vec3 a, float aw, float ah, Vec3 b, float bw, float bh, float r) {
  if (r > 0) {
    float nx = std::clamp(b.x, a.x - aw, a.x + aw), ny = std::clamp(b.y, a.y - ah, a.y + ah);
    float dx = b.x - nx, dy = b.y - ny;
    return dx * dx + dy * dy <= r * r;
  }
  return std::fabs(a.x - b.x) <= aw + bw && std::fabs(a.y - b.y) <= ah + bh;
}

// Position on a path that bounces between -limit and +limit.
float Bounce(float x, float vx, float t, float limit) {
  const float span = 2 * limit;
  float s = std::fmod(x + limit + vx * t, 2 * span);
  if (s < 0) s += 2 * span;
  return (s <= span ? s : 2 * span - s) - limit;
}

// The running ninja runs from wall to wall and back, pausing at each wall for
// a third of its run. Seen standing at a wall, its pause may end at any
// moment: it is taken to be everywhere between staying and leaving now.
struct Span {
  float lo, hi;
};

float RunnerPath(float x, float vx, float t) {
  const float u = std::fabs(vx), run = 2 * kRunnerTurn / u, pause = kRunnerPause * run;
  float dir = vx > 0 ? 1.0f : -1.0f;
  float left = (dir * kRunnerTurn - x) / vx;  // until it reaches the wall ahead
  if (t <= left) return x + vx * t;
  t -= left;
  x = dir * kRunnerTurn;
  const float cycle = 2 * (pause + run);
  t = std::fmod(t, cycle);
  for (int leg = 0; leg < 2; ++leg) {
    if (t <= pause) return x;
    t -= pause;
    if (t <= run) return x - dir * u * t;
    t -= run;
    x = -x;
    dir = -dir;
  }
  return x;
}

Span RunnerSpan(float x, float vx, float t) {
  if (std::fabs(vx) > 1) {
    float p = RunnerPath(x, vx, t);
    return {p, p};
  }
  // Standing: at the nearer wall, about to run to the other one.
  const float wall = x > 0 ? kRunnerTurn : -kRunnerTurn;
  const float away = wall > 0 ? -kRunnerSpeed : kRunnerSpeed;
  const float pause = kRunnerPause * 2 * kRunnerTurn / kRunnerSpeed;
  float now = RunnerPath(wall, away, t),
        late = t > pause ? RunnerPath(wall, away, t - pause) : wall;
  return {std::min(now, late), std::max(now, late)};
}

}  // namespace

void AutoPlayer::Awake() {
  Instance = this;
  volumes_.reserve(64);
  seen_.reserve(64);
  seenNext_.reserve(64);
  gone_.reserve(64);
}

void AddAutoPlayer(Engine& engine) {
  if (AutoPlayer::Instance) return;
  GameObject& go = engine.Create("AutoPlayer");
  go.AddComponent<AutoPlayer>();
  engine.DontDestroyOnLoad(go);
}

void AutoPlayer::Track(Transform& t) {
  for (int i = 0; i < t.ChildCount(); ++i) {
    Transform& child = *t.GetChild(i);
    GameObject& go = child.GetGameObject();
    if (!go.ActiveInHierarchy()) continue;
    Collider2D* col = go.GetComponent<Collider2D>();
    if (col && col->Enabled()) {
      Kind kind;
      bool known = true;
      if (go.CompareTag("Squirrel"))
        kind = Kind::Squirrel;
      else if (go.CompareTag("Bird"))
        kind = Kind::Bird;
      else if (go.CompareTag("Spikes"))
        kind = Kind::Spikes;
      else if (go.CompareTag("Roof"))
        kind = Kind::Roof;
      else if (go.CompareTag("RunningNinja"))
        kind = Kind::Runner;
      else if (go.CompareTag("Shield"))
        kind = Kind::Shield;
      else
        known = false;
      if (known) {
        Collider2D::Bounds b = col->WorldBounds();
        Volume v{
            col->Id(),         kind, {b.cx, b.cy}, {}, (b.maxX - b.minX) / 2, (b.maxY - b.minY) / 2,
            b.circle ? b.r : 0};
        // Squirrels move in physics steps, everything else with its animation,
        // once a frame; a frame without a step says nothing about a squirrel.
        const float dt = kind == Kind::Squirrel ? stepTime_ : Time().DeltaTime();
        for (const Seen& s : seen_)
          if (s.id == v.id) {
            v.velocity = s.velocity;
            if (dt > 0) {
              Vec3 moved = (v.centre - s.centre) / dt;
              if (moved.Magnitude() < kTeleport) v.velocity = moved;
            }
            break;
          }
        if (seenNext_.size() < seenNext_.capacity())
          seenNext_.push_back({v.id, v.centre, v.velocity});
        if (volumes_.size() < volumes_.capacity()) volumes_.push_back(v);
      }
    }
    Track(child);
  }
}

Vec3 AutoPlayer::Predict(const Volume& v, float t, float& spread) const {
  const Vec3 c = v.centre, vel = v.velocity;
  spread = 0;
  switch (v.kind) {
    case Kind::Squirrel: {
      float vx = vel.x;
      if (std::fabs(vx) < 0.5f) vx = c.x > 0 ? -kSquirrelSpeed : kSquirrelSpeed;
      return {Bounce(c.x, vx, t, kSquirrelTurn), c.y};
    }
    case Kind::Runner: {
      Span s = RunnerSpan(c.x, vel.x, t);
      spread = (s.hi - s.lo) / 2;
      return {(s.lo + s.hi) / 2, c.y};
    }
    case Kind::Spikes: {
      Vec3 p = c + vel * t;
      if (std::fabs(p.x) > kStuck && std::fabs(vel.x) > 0.01f && std::fabs(c.x) < kStuck) {
        float wall = p.x > 0 ? kStuck : -kStuck;
        float ts = (wall - c.x) / vel.x;
        return c + vel * std::max(0.0f, ts);
      }
      return p;
    }
    case Kind::Bird: {
      Vec3 p = c + vel * t;
      if (std::fabs(p.x) > kBirdTurn && std::fabs(vel.x) > 0.5f && std::fabs(c.x) <= kBirdTurn) {
        float wall = p.x > 0 ? kBirdTurn : -kBirdTurn;
        float ts = (wall - c.x) / vel.x;
        Vec3 turn = c + vel * ts;
        float climb = RunState::ClimbSpeed();
        float back = wall > 0 ? -1.0f : 1.0f;
        return {std::clamp(wall + back * kBirdSweep * (t - ts), -kBirdTurn, kBirdTurn),
                turn.y + climb * (t - ts)};
      }
      return p;
    }
    case Kind::Roof:
    case Kind::Shield:
      break;
  }
  return c;
}

AutoPlayer::Outcome AutoPlayer::PlayOut(Plan plan) const {
  Outcome out;
  PlayerController& pc = *PlayerController::Instance;
  GameObject& ninja = *pc.PlayerObj;
  Collider2D* body = ninja.GetComponent<Collider2D>();
  if (!body) return out;
  const Collider2D::Bounds b = body->WorldBounds();
  const Vec3 origin = ninja.GetTransform().Position();
  const float halfW = (b.maxX - b.minX) / 2, halfH = (b.maxY - b.minY) / 2;
  const float lean = std::fabs(b.cx - origin.x);  // the body sits this far towards its wall
  const float base = pc.GetTransform().Position().x;
  const float climb = pc.UpwardSpeed, leap = pc.SwitchSpeed;

  float x = origin.x, target = base + pc.TargetPos.x;
  bool shield = RunState::Shielded();
  bool first = false, second = false;
  gone_.assign(volumes_.size(), 0);
  for (float t = 0; t <= kHorizon; t += kSimStep) {
    if (plan.first >= 0 && !first && t >= plan.first) {
      first = true;
      target = 2 * base - target;
    }
    if (plan.second >= 0 && first && !second && t >= plan.second) {
      second = true;
      target = 2 * base - target;
    }
    x = MoveTowards(x, target, leap * kSimStep);
    const bool inAir = std::fabs(target - x) > leap * kLanding;
    const float side = target < base ? -1.0f : 1.0f;
    const Vec3 me{x + side * lean, b.cy + climb * (t + kSimStep)};
    for (size_t i = 0; i < volumes_.size(); ++i) {
      if (gone_[i]) continue;
      const Volume& v = volumes_[i];
      float spread = 0;
      const Vec3 at = Predict(v, t + kSimStep, spread);
      const bool beatable =
          v.kind == Kind::Squirrel || v.kind == Kind::Bird || v.kind == Kind::Spikes;
      const bool harmless = v.kind == Kind::Shield || (beatable && inAir);
      // Room from what kills: the step the motion really comes in is not known.
      const bool solid = v.kind == Kind::Roof || v.kind == Kind::Runner;
      const float mx = harmless ? 0 : kMargin + (solid && inAir ? leap * kTiming : 0);
      const float my = harmless ? 0 : kMargin + (solid ? climb * kTiming : 0);
      if (!Overlaps(me, halfW + mx, halfH + my, at, v.halfW + spread, v.halfH,
                    v.radius > 0 ? v.radius + my : 0))
        continue;
      gone_[i] = 1;
      if (harmless) {
        ++out.beaten;
      } else if (shield) {
        shield = false;  // spent on this contact
      } else {
        out.dies = true;
        out.when = t;
        return out;
      }
    }
  }
  return out;
}

void AutoPlayer::Tap() {
  InputEvent tap{};
  tap.kind = InputEvent::Kind::Tap;
  Input().Push(tap);
  ++taps_;
  tapFrame_ = Time().FrameCount();
}

// The fail screen's retry, pressed like a finger would, a moment after it shows.
void AutoPlayer::PressRetry() {
  GameObject* retry = Find("Retry");
  Button* button = retry ? retry->GetComponent<Button>() : nullptr;
  if (!button || !button->interactable) return;
  Vec3 at = retry->GetTransform().Position();
  InputEvent down{}, up{};
  down.kind = InputEvent::Kind::PointerDown;
  up.kind = InputEvent::Kind::PointerUp;
  down.x = up.x = at.x;
  down.y = up.y = at.y;
  Input().Push(down);
  Input().Push(up);
  failedFor_ = -1000;  // once per fall
}

void AutoPlayer::Update() {
  GameManager* gm = GameManager::Instance.Get();
  PlayerController* pc = PlayerController::Instance.Get();
  volumes_.clear();
  seenNext_.clear();
  stepTime_ = static_cast<float>(Time().FixedTime() - lastFixedTime_);
  lastFixedTime_ = Time().FixedTime();
  if (!obstacles_) obstacles_ = Find("ObstacleParent");
  if (obstacles_) Track(obstacles_->GetTransform());
  seen_.swap(seenNext_);
  if (!gm || !pc || !pc->PlayerObj) return;

  if (pc->IsLevelFailed) {
    failedFor_ += Time().UnscaledDeltaTime();
    if (failedFor_ > kRetryDelay) PressRetry();
    return;
  }
  failedFor_ = 0;

  if (!RunState::Playing() || !RunState::TapsOpen() || RunState::Paused() || RunState::Boosting())
    return;
  if (Time().FrameCount() - tapFrame_ < 3) return;  // the last tap is still on its way
  // A tap counts only near the wall the ninja clings to or is about to reach.
  if (Vec3::Distance(pc->PlayerObj->GetTransform().LocalPosition(), pc->TargetPos) >=
      PlayerController::kTapWindow)
    return;

  const float back =
      (2 * PlayerController::kWallX - PlayerController::kTapWindow) / pc->SwitchSpeed + kTapLatency;
  const Outcome stay = PlayOut({-1, -1});
  const Outcome leap = PlayOut({kTapLatency, -1});
  if (!stay.dies) {
    if (!leap.dies && leap.beaten > stay.beaten) Tap();  // a free point
    return;
  }
  if (!leap.dies) return Tap();
  const Outcome zigzag = PlayOut({kTapLatency, kTapLatency + back});
  if (!zigzag.dies) return Tap();
  // Nothing clears it from here: leap only when that buys time and waiting
  // would not, since a later leap may still come right.
  if (stay.when < 0.15f && std::max(leap.when, zigzag.when) > stay.when) Tap();
}

}  // namespace tw
