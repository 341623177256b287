// Files a run is asked for at given times (--screenshot, --dump), for both
// loops, headless and window: each falls due before the first frame starting
// at or after its time, in time order, and requests for the same time keep the
// command line's order. One never due is one error at the end of the run,
// which then fails (what was asked for was not made):
//   [error] the screenshot a.png at 5 s was not taken: the run ended at 2 s
//   TimedFiles<ScreenshotRequest> shots(options.screenshots);
//   shots.Due(frameStart, pending);                        // before each frame
//   shots.Missed(log, "the screenshot", "taken", endTime); // once, at the end
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"

namespace tw {

// Frame times are sums of 1/fps: a time this close to a frame's start is it.
inline constexpr double kTimeSlack = 1e-9;

// Seconds as the run's messages print them: "2", "0.5", "1e-05".
std::string Seconds(double s);

// `Request` has `double at` (simulated seconds since the start) and
// `std::string file`.
template <class Request>
class TimedFiles {
 public:
  explicit TimedFiles(std::vector<Request> timed) : timed_(std::move(timed)) {
    std::stable_sort(timed_.begin(), timed_.end(),
                     [](const Request& a, const Request& b) { return a.at < b.at; });
  }
  // Before a frame starting at `now`: appends to `out` the files due by then.
  void Due(double now, std::vector<std::string>& out) {
    for (; next_ < timed_.size() && timed_[next_].at <= now + kTimeSlack; ++next_)
      out.push_back(timed_[next_].file);
  }
  // The run ended at `end`: one error for each request never due, as
  // "<what> FILE at S s was not <done>: the run ended at E s"; true when
  // there was one.
  bool Missed(Log& log, const char* what, const char* done, double end) {
    bool missed = false;
    for (; next_ < timed_.size(); ++next_) {
      missed = true;
      log.Error(std::string(what) + " " + timed_[next_].file + " at " + Seconds(timed_[next_].at) +
                " s was not " + done + ": the run ended at " + Seconds(end) + " s");
    }
    return missed;
  }

 private:
  std::vector<Request> timed_;
  size_t next_ = 0;
};

}  // namespace tw
