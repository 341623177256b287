// The stand-in of the "Unity" ad SDK.
//
// Faithful: initialisation, placement loads and banner loads answer after the
// sandbox's latency with its fill (drawn with the engine's random source); a
// show needs an initialised SDK and a loaded placement, which the show uses
// up; a rewarded placement completes only when it ran its length, closing it
// earlier is a skip; one banner at a time; every listener and banner callback
// is called on the main thread (from the frame hook), and Forget drops the
// calls still due to a listener, also those of an advert on screen.
// Left out: clicks, test-mode differences, banner positions other than the
// bottom. A placement's format comes from the `formatOf` function the owner
// gives (the remote configuration's placement ids); without one, an id that
// mentions "reward" is rewarded and any other an interstitial.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/unity_ads.h"
#include "sim/SimAdScreen.h"
#include "sim/SimSchedule.h"
#include "sim/SimServices.h"

namespace tw {

class Engine;

class SimUnityAds : public UnityAdsSdk {
 public:
  // "rewarded" or "interstitial" for a placement id; empty: guess from the id.
  using FormatOf = std::function<std::string(const std::string& placementId)>;

  SimUnityAds(Engine& engine, const Sandbox::Network& network, const Sandbox::Viewer& viewer,
              bool headless, FormatOf formatOf = nullptr);
  ~SimUnityAds() override;

  void Initialize(const std::string& gameId, bool testMode,
                  IUnityAdsInitializationListener* listener) override;
  bool IsInitialized() const override { return initialized_; }
  void Load(const std::string& placementId, IUnityAdsLoadListener* listener) override;
  void Show(const std::string& placementId, IUnityAdsShowListener* listener) override;
  void SetBannerPosition(BannerPosition position) override { bannerPosition_ = position; }
  void LoadBanner(const std::string& placementId, std::function<void()> loaded,
                  std::function<void(const std::string& message)> error) override;
  void ShowBanner(const std::string& placementId) override;
  void Forget(const void* listener) override;

  // Frame hook.
  void Tick();

 private:
  struct OnScreen {
    int show;
    std::string placement;
    IUnityAdsShowListener* listener;  // none once forgotten
    const void* owner;
  };
  // Calls due to a listener are filed under the address of the whole object,
  // so that Forget finds them whichever of its interfaces it passes.
  template <class Listener>
  const void* Owner(const Listener* listener);
  double Now() const;
  bool Fills(double fill);
  std::string FormatOfPlacement(const std::string& placementId) const;
  void Start(const std::string& placementId, IUnityAdsShowListener* listener);
  void Finished(int show, bool fullLength);

  Engine& engine_;
  Sandbox::Network net_;
  FormatOf formatOf_;
  SimAdScreen screen_;
  Timeline timeline_;
  bool initializing_ = false, initialized_ = false, initFailed_ = false;
  std::set<std::string> loaded_, bannersLoaded_;
  std::vector<OnScreen> onScreen_;
  std::map<const void*, const void*> wholes_;  // a listener's interface -> the whole
  int nextShow_ = 1;
  BannerPosition bannerPosition_ = BannerPosition::BOTTOM_CENTER;
};

}  // namespace tw
