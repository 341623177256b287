// Game time, owned by the frame loop. Frame time is the real interval (capped)
// times the time scale; physics steps come in steps of the physics step length
// of scaled time; scheduled calls and waits count game time.
#pragma once

namespace tw {

class Clock {
 public:
  // Inside a physics step this is the step length, as the step's code expects.
  float DeltaTime() const { return step_; }
  float UnscaledDeltaTime() const { return unscaledDelta_; }
  float FixedDeltaTime() const { return fixedDelta_; }
  // A new step length takes effect from the next step.
  void SetFixedDeltaTime(float s) {
    fixedDelta_ = s > 1e-5f ? s : 1e-5f;
    if (inFixedStep_) step_ = fixedDelta_;
  }
  float TimeScale() const { return scale_; }
  void SetTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
  float MaximumDeltaTime() const { return maxDelta_; }
  void SetMaximumDeltaTime(float s) { maxDelta_ = s; }

  double Time() const { return time_; }  // game seconds since start
  double UnscaledTime() const { return unscaledTime_; }
  double FixedTime() const { return fixedTime_; }
  long FrameCount() const { return frames_; }
  bool InFixedStep() const { return inFixedStep_; }

 private:
  friend class Engine;
  float delta_ = 0, unscaledDelta_ = 0;
  float step_ = 0;  // what DeltaTime gives: the frame's delta, or the step length inside a step
  float fixedDelta_ = 0.02f, scale_ = 1, maxDelta_ = 1.0f / 3.0f;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  long frames_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace tw
