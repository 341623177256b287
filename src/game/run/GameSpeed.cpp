/*
 * Sets the time scale and physics step from a shared list of running effects. StartSlow saves the
 * normal values before linking an effect, StopSlow unlinks it and applies the slowest one left or
 * the saved values, and Resume picks the pace again after a freeze. The list holds raw pointers,
 * so destruction must unlink.
 */
#include "game/run/GameSpeed.h"

namespace tw {

SlowMotion::~SlowMotion() { Unlink(); }

void SlowMotion::Link(const Behaviour& owner) {
  owner_ = &owner;
  // Linking twice could point next_ at the effect itself and make the list walk endless.
  if (linked_) return;
  next_ = running_;
  running_ = this;
  linked_ = true;
}

void SlowMotion::Unlink() {
  if (!linked_) return;
  for (SlowMotion** at = &running_; *at; at = &(*at)->next_)
    if (*at == this) {
      *at = next_;
      break;
    }
  next_ = nullptr;
  linked_ = false;
}

const SlowMotion* GameSpeed::Slowest(const Behaviour& any, const SlowMotion* except) {
  const Engine* engine = &any.GetEngine();
  const SlowMotion* slowest = nullptr;
  // An effect whose object is going (or gone inactive) slows nothing any more.
  for (const SlowMotion* e = SlowMotion::running_; e; e = e->next_)
    if (e != except && &e->owner_->GetEngine() == engine &&
        e->owner_->GetGameObject().ActiveInHierarchy() && e->slowScale > 0 &&
        (!slowest || e->slowScale < slowest->slowScale))
      slowest = e;
  return slowest;
}

void GameSpeed::StartSlow(Behaviour& self, SlowMotion& mine, float scale) {
  Clock& time = self.Time();
  if (const SlowMotion* other = Slowest(self, &mine)) {
    mine.normalScale = other->normalScale;
    mine.normalStep = other->normalStep;
  } else if (mine.slowScale <= 0) {
    // A clock frozen at 0 is saved as 1; otherwise ending the effect could stop the game.
    mine.normalScale = time.TimeScale() > 0 ? time.TimeScale() : 1;
    mine.normalStep = time.FixedDeltaTime();
  }
  mine.slowScale = scale > 0 ? scale : 1e-3f;
  mine.Link(self);
  const SlowMotion* slowest = Slowest(self, &mine);
  // With a normal step of 0.02, starting 0.5 while another runs at 0.2 gives pace 0.2 and step
  // 0.004.
  const float pace =
      slowest && slowest->slowScale < mine.slowScale ? slowest->slowScale : mine.slowScale;
  time.SetFixedDeltaTime(mine.normalStep * pace);
  if (time.TimeScale() != 0) time.SetTimeScale(pace);  // an advert holds it at 0
}

void GameSpeed::StopSlow(Behaviour& self, SlowMotion& mine) {
  if (mine.slowScale <= 0) return;
  mine.slowScale = 0;
  mine.Unlink();
  Clock& time = self.Time();
  const SlowMotion* other = Slowest(self, &mine);
  time.SetFixedDeltaTime(other ? mine.normalStep * other->slowScale : mine.normalStep);
  // A frozen clock stays at 0 here; Resume sets the pace later.
  if (time.TimeScale() != 0) time.SetTimeScale(other ? other->slowScale : mine.normalScale);
}

// The step already matches the slow motions: a freeze leaves it alone.
void GameSpeed::Resume(Behaviour& any) {
  const SlowMotion* slowest = Slowest(any);
  any.Time().SetTimeScale(slowest ? slowest->slowScale : 1);
}

}  // namespace tw
