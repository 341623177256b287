#include "game/run/GameSpeed.h"

#include <vector>

namespace tw {

const SlowMotion* GameSpeed::Slowest(const Behaviour& any, const SlowMotion* except) {
  // Only at the moments the speed changes, never every frame.
  std::vector<SlowMotion*> effects;
  any.GetEngine().FindObjectsOfType(effects);
  const SlowMotion* slowest = nullptr;
  for (const SlowMotion* e : effects)
    if (e != except && e->slowScale > 0 && (!slowest || e->slowScale < slowest->slowScale))
      slowest = e;
  return slowest;
}

void GameSpeed::StartSlow(Behaviour& self, SlowMotion& mine, float scale) {
  Clock& time = self.Time();
  if (const SlowMotion* other = Slowest(self, &mine)) {
    mine.normalScale = other->normalScale;
    mine.normalStep = other->normalStep;
  } else if (mine.slowScale <= 0) {
    mine.normalScale = time.TimeScale() > 0 ? time.TimeScale() : 1;
    mine.normalStep = time.FixedDeltaTime();
  }
  mine.slowScale = scale > 0 ? scale : 1e-3f;
  const SlowMotion* slowest = Slowest(self, &mine);
  const float pace = slowest && slowest->slowScale < mine.slowScale ? slowest->slowScale
                                                                    : mine.slowScale;
  time.SetFixedDeltaTime(mine.normalStep * pace);
  if (time.TimeScale() != 0) time.SetTimeScale(pace);  // an advert holds it at 0
}

void GameSpeed::StopSlow(Behaviour& self, SlowMotion& mine) {
  if (mine.slowScale <= 0) return;
  mine.slowScale = 0;
  Clock& time = self.Time();
  const SlowMotion* other = Slowest(self, &mine);
  time.SetFixedDeltaTime(other ? mine.normalStep * other->slowScale : mine.normalStep);
  if (time.TimeScale() != 0) time.SetTimeScale(other ? other->slowScale : mine.normalScale);
}

// The step already matches the slow motions: a freeze leaves it alone.
void GameSpeed::Resume(Behaviour& any) {
  const SlowMotion* slowest = Slowest(any);
  any.Time().SetTimeScale(slowest ? slowest->slowScale : 1);
}

}  // namespace tw
