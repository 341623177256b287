// The headless frame loop: frames of exactly 1/fps of simulated real time, run
// as fast as the machine allows, with no window, no audio device and no wall
// clock. Whatever drives the run (a script, the app) hooks in before each
// frame; screenshots and recorded sound come from optional hooks.
//   HeadlessLoop loop(engine, {.fps = 60, .seconds = 2});
//   int code = loop.Run();
//   engine.Shutdown();  // the caller's: the loop only runs frames
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "backend/ScreenshotRequest.h"
#include "backend/TimedFiles.h"
#include "platform/audio_clip.h"

namespace tw {

class Engine;

class HeadlessLoop {
 public:
  struct Config {
    int fps = 60;        // simulated frames per second
    double seconds = 0;  // stop after this much simulated time; 0: only Stop() ends it
    // Each taken after the first frame starting at or after its time.
    std::vector<ScreenshotRequest> screenshots;
    ScreenshotHook screenshot;  // empty: screenshots are skipped with one warning
    std::function<void(int frames)>
        mixAudio;                // after every frame: that frame's share of sound frames
    int audioRate = kAudioRate;  // sound frames per second of simulated time
    // Before every frame, with the simulated time at which it starts: queue
    // input, call Stop() or RequestScreenshot().
    std::function<void(HeadlessLoop&, double now)> beforeFrame;
    // After every frame's screenshots, and once more when the run ends: write
    // what was asked for in beforeFrame (scene dumps).
    std::function<void(HeadlessLoop&)> afterFrame;
    // Real seconds to wait for the dispatcher's holds before a frame; past
    // that one warning, and the run goes on.
    double holdLimit = 30;
  };

  HeadlessLoop(Engine& engine, Config config);

  // Runs until the time is up or Stop() is called and takes the screenshots
  // still due; shutting the engine down is the caller's. Returns the code
  // given to Stop(), else 1 when a screenshot could not be saved (logged as
  // one error line naming the file and why), else 0.
  // While the app is in the background no frames run (as on a phone); the
  // first frame back is given the whole interval. Before every frame the loop
  // waits until no work on another thread holds the clock (a network fetch),
  // so that what it posts lands in the same frame however long it takes.
  int Run();
  void Stop(int exitCode = 0);
  // Saves a PNG of the screen once the coming frame has run.
  void RequestScreenshot(std::string file);

  long Frames() const { return frames_; }  // frames started so far, paused ones included
  double Now() const { return Time(frames_); }

 private:
  double Time(long frame) const { return static_cast<double>(frame) / config_.fps; }
  void TakeShots();
  void Shoot(const std::string& file);

  Engine& engine_;
  Config config_;
  std::vector<std::string> pending_;     // shots for after the coming frame
  TimedFiles<ScreenshotRequest> timed_;  // config_.screenshots, taken over
  long frames_ = 0;
  long long audioFrames_ = 0;  // sound frames mixed so far
  double paused_ = 0;          // simulated time spent in the background since the last frame
  bool stop_ = false, warnedNoShots_ = false, holdsTimedOut_ = false, outputFailed_ = false;
  int exitCode_ = 0;
};

}  // namespace tw
