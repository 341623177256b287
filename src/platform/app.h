// App services: internet reachability, version and identifier, the link
// opener, app state (background/foreground) and the main-thread dispatcher
// through which SDK stand-ins hand work back from their own threads.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/version.h"

namespace tw {

class Log;

enum class Reachability { NotReachable, CarrierData, LocalNetwork };

inline constexpr const char* kAppVersion = TW_APP_VERSION;
inline constexpr const char* kAppIdentifier = "com.twinwalls.game";

class AppServices {
 public:
  explicit AppServices(Log& log) : log_(log) {}

  Reachability InternetReachability() const { return reach_; }
  bool Online() const { return reach_ != Reachability::NotReachable; }
  void SetReachability(Reachability r) { reach_ = r; }

  const char* Version() const { return kAppVersion; }
  const char* Identifier() const { return kAppIdentifier; }

  // Opens an http or https link in the user's browser, without a shell.
  // Anything else is refused with a warning. Returns whether it was opened.
  bool OpenLink(const std::string& url);
  // The backend's way of opening a link; none (headless) logs it instead.
  void SetLinkOpener(std::function<bool(const std::string&)> f) { opener_ = std::move(f); }

  bool InBackground() const { return background_; }
  // How many times the app has gone to the background or come back: a
  // round trip made between two frames (no frames run in the background)
  // still shows here.
  uint64_t BackgroundSwitches() const { return switches_; }

 private:
  friend class Engine;
  Log& log_;
  Reachability reach_ = Reachability::LocalNetwork;
  std::function<bool(const std::string&)> opener_;
  bool background_ = false;
  uint64_t switches_ = 0;
};

// True for http:// and https:// links with a host and no control characters.
bool IsWebLink(const std::string& url);
// True when `s` holds a space or a control character, which no URL handed
// on may carry (it could ride along as another part of the request).
bool HasSpaceOrControl(std::string_view s);

// Opens a web link with xdg-open through posix_spawn (no shell involved); in
// the web build, in a new tab.
bool OpenWithDesktop(const std::string& url);

// Work posted from any thread, run on the main thread once per frame.
//
// Holds keep a simulated clock honest: an SDK that works on its own thread in
// real time (a network fetch) takes a hold while it works and posts its
// result before releasing it. The headless loop waits for every hold to be
// released before it runs the next frame, so a run gives the same frames
// whatever the machine's speed. The window loop never waits.
class Dispatcher {
 public:
  void Post(std::function<void()> f);
  void Drain();  // main thread only

  void Hold();
  void Release();
  // Blocks until no hold is taken or `maxSeconds` of real time have passed;
  // false on the time-out.
  bool WaitForHolds(double maxSeconds);
  int Holds() const;

 private:
  mutable std::mutex mu_;
  std::atomic<bool> posted_{false};  // something waits in pending_: a frame without takes no lock
  std::condition_variable released_;
  int holds_ = 0;
  std::vector<std::function<void()>> pending_, running_;
};

}  // namespace tw
