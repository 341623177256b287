#include "backend/headless/HeadlessLoop.h"

#include "platform/engine.h"
#include "platform/files.h"

namespace tw {

HeadlessLoop::HeadlessLoop(Engine& engine, Config config)
    : engine_(engine), config_(std::move(config)), timed_(std::move(config_.screenshots)) {
  TW_CHECK(config_.fps >= 1, "HeadlessLoop: fps must be at least 1");
  TW_CHECK(config_.seconds >= 0, "HeadlessLoop: seconds must not be negative");
}

void HeadlessLoop::Stop(int exitCode) {
  if (!stop_) exitCode_ = exitCode;
  stop_ = true;
}

void HeadlessLoop::RequestScreenshot(std::string file) { pending_.push_back(std::move(file)); }

void HeadlessLoop::Shoot(const std::string& file) {
  if (!config_.screenshot) {
    if (!warnedNoShots_) engine_.Logger().Warning("screenshots are not available in this build");
    warnedNoShots_ = true;
    return;
  }
  std::string error;
  if (!config_.screenshot(file, &error)) {
    engine_.Logger().Error(CannotWrite("the screenshot", file, error));
    outputFailed_ = true;
  }
}

void HeadlessLoop::TakeShots() {
  for (const std::string& f : pending_) Shoot(f);
  pending_.clear();
}

int HeadlessLoop::Run() {
  const double dt = 1.0 / config_.fps;
  for (;; ++frames_) {
    const double now = Time(frames_);
    // A hold that outlived the limit is not waited for again, or every frame
    // would stall; once all holds are gone, waiting starts afresh.
    Dispatcher& d = engine_.MainThread();
    if (holdsTimedOut_ && d.Holds() == 0) holdsTimedOut_ = false;
    if (!holdsTimedOut_ && !d.WaitForHolds(config_.holdLimit)) {
      engine_.Logger().Warning("work on another thread held the clock for over " +
                               Seconds(config_.holdLimit) + " s; the run goes on without it");
      holdsTimedOut_ = true;
    }
    if (config_.beforeFrame) config_.beforeFrame(*this, now);
    timed_.Due(now, pending_);
    if (stop_ || (config_.seconds > 0 && now >= config_.seconds - kTimeSlack)) break;

    if (engine_.App().InBackground()) {
      paused_ += dt;
    } else {
      engine_.Frame(dt + paused_);
      paused_ = 0;
    }
    if (config_.mixAudio) {
      // Whole sound frames up to the end of this frame, so that the recording
      // is as long as the run however the rate divides.
      long long due = static_cast<long long>(frames_ + 1) * config_.audioRate / config_.fps;
      if (due > audioFrames_) config_.mixAudio(static_cast<int>(due - audioFrames_));
      audioFrames_ = due;
    }
    TakeShots();
    if (config_.afterFrame) config_.afterFrame(*this);
  }
  // The run ended at `now`: shots due by then show the last frame.
  TakeShots();
  if (config_.afterFrame) config_.afterFrame(*this);
  if (timed_.Missed(engine_.Logger(), "the screenshot", "taken", Now())) outputFailed_ = true;
  // What was asked for did not happen: the run failed, though it went on.
  return exitCode_ != 0 ? exitCode_ : outputFailed_ ? 1 : 0;
}

}  // namespace tw
