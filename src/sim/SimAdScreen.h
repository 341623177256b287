// The advert cards of one stand-in ad network on the engine's overlay layer:
// full-screen adverts (interstitial, rewarded, app-open) and the banner strip.
// Main thread only.
//
// Faithful: an advert runs `length` seconds of unscaled time with a countdown
// and a progress strip; an interstitial's close stays disabled for a short
// wait; a rewarded advert counts as watched only when it has run its length
// before it is closed; one banner per network. Headless runs close cards the
// way the sandbox's viewer says.
// Left out: video, sound, clicks through to a store page.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "sim/SimServices.h"

namespace tw {

class Engine;

class SimAdScreen {
 public:
  // The interstitial's close is disabled this long (never more than the length).
  static constexpr double kInterstitialCloseWait = 1.5;

  SimAdScreen(Engine& engine, std::string network, double length, Sandbox::Viewer viewer,
              bool headless);
  ~SimAdScreen();  // takes its cards down
  SimAdScreen(const SimAdScreen&) = delete;
  SimAdScreen& operator=(const SimAdScreen&) = delete;

  // Puts a full-screen advert up. `ranOut` runs once it has run its length
  // (while it is still up), `closed` when it is closed, with whether it ran
  // its length by then.
  void Open(const std::string& format, std::function<void()> ranOut,
            std::function<void(bool fullLength)> closed);
  bool Showing() const { return !shows_.empty(); }

  void ShowBanner();
  void HideBanner();
  bool BannerShown() const { return bannerCard_ != 0; }

  // Frame hook: countdowns, the close wait, the headless viewer.
  void Tick();

 private:
  struct Show {
    int card = 0;
    std::string format;
    double opened = 0;
    double closeWait = 0;
    double autoClose = -1;  // headless: when the viewer presses the close; < 0 never
    bool ranOut = false;
    int shownCount = -1;  // the whole seconds the corner shows
    std::function<void()> onRanOut;
    std::function<void(bool)> onClosed;
  };
  void Close(int card);
  void Refresh(Show& s, double elapsed);

  Engine& engine_;
  std::string network_;
  double length_;
  Sandbox::Viewer viewer_;
  bool headless_;
  std::vector<Show> shows_;
  std::vector<int> due_;  // reused by Tick
  int bannerCard_ = 0;
};

// "Interstitial", "Rewarded", "App open", "Banner".
const char* AdFormatTitle(const std::string& format);

}  // namespace tw
