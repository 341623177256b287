/*
 * Plays the part of an advert SDK, with delays, fill and failures taken from the sandbox settings.
 * A request is queued with OnMain for the time its answer is due; that step decides the outcome or
 * works the screen, then queues the app's callbacks with OnSdk. Tick drives all of it, so without
 * ticks no request is answered. Adverts and banners hold the SDK weakly and do nothing once it is
 * gone.
 */
#include "sim/SimAdMob.h"

#include "platform/engine.h"

namespace tw {

namespace {

constexpr int kInternalError = 0, kInvalidRequest = 1, kNoFill = 3;

// What every full-screen advert of this SDK does; Base is the format's interface.
template <class Base>
class SimFullScreen : public Base, public std::enable_shared_from_this<SimFullScreen<Base>> {
 public:
  SimFullScreen(std::weak_ptr<SimAdMob> sdk, std::string format, const std::string& unit)
      : sdk_(std::move(sdk)),
        format_(std::move(format)),
        response_("AdMob sandbox: " + format_ + " from ad unit " + unit) {}

  // Turns false as soon as a show is accepted, even if that show then fails: an advert is good for
  // one attempt.
  bool CanShowAd() const override { return !shown_ && !destroyed_; }
  void Destroy() override { destroyed_ = true; }
  ResponseInfo GetResponseInfo() const override { return response_; }

 protected:
  // Works in two steps. The advert's own state is checked at once, and the screen is checked and
  // opened in a queued step. Failures reach the app as events through OnSdk, not from inside the
  // call to Show.
  void Present(std::function<void(Reward)> onReward) {
    std::shared_ptr<SimAdMob> sdk = sdk_.lock();
    if (!sdk || destroyed_) return;
    // Held by the queued steps, so the advert lives until its events are raised even if the app
    // drops it straight after Show.
    auto self = this->shared_from_this();
    double now = sdk->Now();
    // Capturing sdk and self by reference is sound because fail is called before Present returns;
    // the queued inner lambda takes copies.
    auto fail = [&sdk, &self, now](std::string message) {
      sdk->OnSdk(now, [self, message] {
        self->OnAdFullScreenContentFailed.Raise(AdError{kInternalError, message});
      });
    };
    if (shown_) return fail("The ad has already been shown.");
    shown_ = true;
    if (sdk->Network().showFails) return fail("Internal error: the ad could not be shown.");

    // The queued step holds the SDK weakly, so that waiting work does not itself keep the SDK
    // alive.
    std::weak_ptr<SimAdMob> weak = sdk_;
    sdk->OnMain(now, [self, weak, onReward] {
      std::shared_ptr<SimAdMob> s = weak.lock();
      if (!s) return;
      double t = s->Now();
      // Tested here and not in Present: two adverts shown before the next tick would both find the
      // screen free there, whereas here the second sees the first one open.
      if (s->Screen().Showing()) {
        s->OnSdk(t, [self] {
          self->OnAdFullScreenContentFailed.Raise(
              AdError{kInternalError, "Another ad is already showing."});
        });
        return;
      }
      // Interstitials and app-open adverts pass no onReward, so for them this does nothing.
      auto ranOut = [weak, onReward] {
        std::shared_ptr<SimAdMob> s = weak.lock();
        if (s && onReward) s->OnSdk(s->Now(), [onReward] { onReward(Reward{"Reward", 1}); });
      };
      auto closed = [weak, self](bool) {
        if (std::shared_ptr<SimAdMob> s = weak.lock())
          s->OnSdk(s->Now(), [self] { self->OnAdFullScreenContentClosed.Raise(); });
      };
      s->Screen().Open(self->format_, ranOut, closed);
      s->OnSdk(t, [self] {
        self->OnAdFullScreenContentOpened.Raise();
        self->OnAdImpressionRecorded.Raise();
        self->OnAdPaid.Raise(AdValue{self->format_ == "rewarded" ? 25000 : 12000, "USD"});
      });
    });
  }

 private:
  std::weak_ptr<SimAdMob> sdk_;
  // Must stay declared before response_, whose initialiser reads it; the constructor's format
  // argument has been moved from by then.
  std::string format_;
  std::string response_;
  bool shown_ = false, destroyed_ = false;
};

class SimInterstitial : public SimFullScreen<InterstitialAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show() override { Present(nullptr); }
};

class SimRewarded : public SimFullScreen<RewardedInterstitialAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show(std::function<void(Reward)> onReward) override {
    // An empty callback would pay nobody; keep the advert's own events going.
    Present(onReward ? std::move(onReward) : [](Reward) {});
  }
};

class SimAppOpen : public SimFullScreen<AppOpenAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show() override { Present(nullptr); }
};

// A banner is put up when it is loaded, not hidden and not destroyed. All banners share one place
// on the screen, and bannerOwner in the SDK tells whose it is.
class SimBanner : public BannerView, public std::enable_shared_from_this<SimBanner> {
 public:
  SimBanner(std::weak_ptr<SimAdMob> sdk, std::string unit)
      : sdk_(std::move(sdk)), unit_(std::move(unit)) {}
  // Clears bannerOwner if it points here, so that the SDK is not left with a dangling pointer.
  ~SimBanner() override { TakeDown(); }

  void LoadAd(const AdRequest&) override {
    std::shared_ptr<SimAdMob> sdk = sdk_.lock();
    if (!sdk || destroyed_) return;
    auto self = shared_from_this();
    sdk->OnMain(sdk->Now() + sdk->Network().latency, [self] { self->Answer(); });
  }
  void Show() override {
    // Before the load is answered this just clears the flag, and Answer then puts the banner up; a
    // Hide in that time keeps it down in the same way.
    hidden_ = false;
    if (loaded_ && !destroyed_) PutUp();
  }
  void Hide() override {
    hidden_ = true;
    TakeDown();
  }
  void Destroy() override {
    destroyed_ = true;
    TakeDown();
  }
  ResponseInfo GetResponseInfo() const override { return response_; }

 private:
  // The load's answer, on the main thread at its time.
  void Answer() {
    std::shared_ptr<SimAdMob> sdk = sdk_.lock();
    // A banner destroyed while its load was waiting gets neither a loaded nor a failed event.
    if (!sdk || destroyed_) return;
    MaybeAdError error;
    if (unit_.empty())
      error = AdError{kInvalidRequest, "Invalid request: the ad unit id is empty."};
    else if (sdk->InitFailed())
      error = AdError{kInternalError, "Internal error: the SDK failed to initialise."};
    else if (!sdk->Fills(sdk->Network().fillBanner))
      error = AdError{kNoFill, "No fill."};
    // A failed reload leaves loaded_ and response_ from an earlier success as they were.
    if (!error) {
      loaded_ = true;
      response_ = "AdMob sandbox: banner from ad unit " + unit_;
      if (!hidden_) PutUp();  // a loaded banner view shows itself
    }
    auto self = shared_from_this();
    sdk->OnSdk(sdk->Now(), [self, error] {
      if (error)
        self->OnBannerAdLoadFailed.Raise(*error);
      else
        self->OnBannerAdLoaded.Raise();
    });
  }
  void PutUp() {
    if (std::shared_ptr<SimAdMob> sdk = sdk_.lock()) {
      sdk->Screen().ShowBanner();
      sdk->bannerOwner = this;
    }
  }
  void TakeDown() {
    std::shared_ptr<SimAdMob> sdk = sdk_.lock();
    // Only the current owner may clear the place: if A is put up, then B, hiding A leaves B
    // showing.
    if (sdk && sdk->bannerOwner == this) {
      sdk->Screen().HideBanner();
      sdk->bannerOwner = nullptr;
    }
  }

  std::weak_ptr<SimAdMob> sdk_;
  std::string unit_;
  ResponseInfo response_;
  bool loaded_ = false, hidden_ = false, destroyed_ = false;
};

}  // namespace

SimAdMob::SimAdMob(Engine& engine, const Sandbox::Network& network, const Sandbox::Viewer& viewer,
                   bool headless)
    : engine_(engine),
      net_(network),
      screen_(engine, "AdMob", network.length, viewer, headless),
      background_(engine.App().InBackground()) {}

SimAdMob::~SimAdMob() = default;

// Unscaled time, so latencies still run out while the game's time scale is 0.
double SimAdMob::Now() const { return engine_.Time().UnscaledTime(); }

// 1 and 0 are certain and draw no random number, which leaves the engine's random sequence
// untouched. With 0.3, a draw of 0.25 fills and one of 0.3 does not.
bool SimAdMob::Fills(double fill) {
  if (fill >= 1) return true;
  if (fill <= 0) return false;
  return engine_.Rand().Value() < fill;
}

void SimAdMob::Initialize(std::function<void()> done) {
  OnMain(Now() + net_.latency, [this, done = std::move(done)] {
    // Settled when the latency has passed, not at the call; loads look at it when they are
    // answered.
    initFailed_ = !net_.initOk;
    // The completion carries no status: a failed start shows in the loads.
    if (done) OnSdk(Now(), done);
  });
}

template <class Ad, class Made>
void SimAdMob::Load(const std::string& format, const std::string& adUnitId, double fill,
                    AdLoadCallback<Ad> done) {
  // Ad is the interface the app sees and Made the class built for it. The callback gets either an
  // advert or an error. The fill is drawn last, so a request refused for another reason uses no
  // random number.
  OnMain(Now() + net_.latency, [this, format, adUnitId, fill, done = std::move(done)] {
    std::shared_ptr<Ad> ad;
    MaybeAdError error;
    if (adUnitId.empty())
      error = AdError{kInvalidRequest, "Invalid request: the ad unit id is empty."};
    else if (initFailed_)
      error = AdError{kInternalError, "Internal error: the SDK failed to initialise."};
    else if (!Fills(fill))
      error = AdError{kNoFill, "No fill."};
    else
      ad = std::make_shared<Made>(weak_from_this(), format, adUnitId);
    if (done) OnSdk(Now(), [done, ad, error] { done(ad, error); });
  });
}

std::shared_ptr<BannerView> SimAdMob::CreateBannerView(const std::string& adUnitId, AdSize,
                                                       AdPosition) {
  return std::make_shared<SimBanner>(weak_from_this(), adUnitId);
}

void SimAdMob::LoadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                  AdLoadCallback<InterstitialAd> done) {
  Load<InterstitialAd, SimInterstitial>("interstitial", adUnitId, net_.fillInterstitial,
                                        std::move(done));
}

void SimAdMob::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                          AdLoadCallback<RewardedInterstitialAd> done) {
  // The format string matters beyond the messages: Present compares it with "rewarded" to pick the
  // paid value.
  Load<RewardedInterstitialAd, SimRewarded>("rewarded", adUnitId, net_.fillRewarded,
                                            std::move(done));
}

void SimAdMob::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation, const AdRequest&,
                             AdLoadCallback<AppOpenAd> done) {
  Load<AppOpenAd, SimAppOpen>("app_open", adUnitId, net_.fillAppOpen, std::move(done));
}

void SimAdMob::Tick() {
  screen_.Tick();
  // Frames stop in the background, so a whole round trip can fall between two
  // ticks: the operating system still told the SDK of both halves.
  const AppServices& app = engine_.App();
  if (app.BackgroundSwitches() != switches_) {
    const bool background = app.InBackground();
    // A changed switch count with the same state means the app left and came back. In the
    // foreground before and after, it is told Background and then Foreground; several round trips
    // between two ticks are reported as one.
    const bool roundTrip = background == background_;
    switches_ = app.BackgroundSwitches();
    background_ = background;
    OnSdk(Now(), [this, background, roundTrip] {
      if (roundTrip)
        AppStateChanged.Raise(background ? AppState::Foreground : AppState::Background);
      AppStateChanged.Raise(background ? AppState::Background : AppState::Foreground);
    });
  }
  double now = Now();
  // Main work runs before the SDK queue, so callbacks it queues for the present time can go out in
  // this same tick.
  main_.RunDue(now);
  sdk_.RunDue(now, &thread_);
}

}  // namespace tw
