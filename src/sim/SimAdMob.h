// The stand-in of the "AdMob" ad SDK.
//
// Faithful: initialisation, loads and their fill (drawn with the engine's
// random source) answer after the sandbox's latency; each full-screen advert
// shows once; show failures; the reward comes only for a rewarded advert that
// ran its length; banners appear once loaded, one at a time; app-state
// changes follow the engine's background flag. Every callback and event is
// raised on the SDK's own thread, as the real SDK may.
// Left out: mediation, clicks, ad inspector, paid values other than a fixed
// figure, banner positions other than the bottom.
#pragma once
#include <memory>

#include "platform/sdk/admob.h"
#include "sim/SimAdScreen.h"
#include "sim/SimSchedule.h"
#include "sim/SimServices.h"

namespace tw {

class Engine;

// Make it with std::make_shared: the adverts it hands out keep a weak
// reference to it and go quiet once it has gone.
class SimAdMob : public AdMobSdk, public std::enable_shared_from_this<SimAdMob> {
 public:
  SimAdMob(Engine& engine, const Sandbox::Network& network, const Sandbox::Viewer& viewer,
           bool headless);
  ~SimAdMob() override;

  void Initialize(std::function<void()> done) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                               AdPosition position) override;
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                          AdLoadCallback<InterstitialAd> done) override;
  void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  AdLoadCallback<RewardedInterstitialAd> done) override;
  void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdRequest& request, AdLoadCallback<AppOpenAd> done) override;

  // Frame hook.
  void Tick();
  std::thread::id SdkThreadId() const { return thread_.Id(); }

  // ---- for the adverts and banners this SDK hands out
  double Now() const;
  // Work on the main thread (cards), due at `time`; runs before the SDK-thread
  // work of the same frame.
  void OnMain(double time, std::function<void()> job) { main_.At(time, std::move(job)); }
  // A callback or event raised on the SDK thread at `time`.
  void OnSdk(double time, std::function<void()> job) { sdk_.At(time, std::move(job)); }
  bool Fills(double fill);
  SimAdScreen& Screen() { return screen_; }
  const Sandbox::Network& Network() const { return net_; }
  bool InitFailed() const { return initFailed_; }
  // The banner whose card is up, if any.
  const void* bannerOwner = nullptr;

 private:
  template <class Ad, class Made>
  void Load(const std::string& format, const std::string& adUnitId, double fill,
            AdLoadCallback<Ad> done);

  Engine& engine_;
  Sandbox::Network net_;
  SimAdScreen screen_;
  Timeline main_, sdk_;
  bool initFailed_ = false;
  bool background_ = false;
  uint64_t switches_ = 0;  // the app's BackgroundSwitches() last seen
  SdkThread thread_;       // last: joined first, while the rest still stands
};

}  // namespace tw
