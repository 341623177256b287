// The ad SDK of the "AdMob" network: initialisation, the app-state notifier,
// banner views and three full-screen formats (interstitial, rewarded
// interstitial, app-open). Load callbacks, advert events and app-state
// changes may arrive on the SDK's own thread: whoever handles them posts the
// work to the main thread first.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/task.h"

namespace tw {

struct AdError {
  int Code = 0;
  std::string Message;
  std::string ToString() const;  // "code 3: No fill."
};
using MaybeAdError = std::optional<AdError>;

// The response information of a load, printable; absent before one.
using ResponseInfo = std::optional<std::string>;
// An absent one prints as empty.
inline std::string Print(const ResponseInfo& r) { return r ? *r : std::string(); }
inline std::string Print(const MaybeAdError& e) { return e ? e->ToString() : std::string(); }

struct AdRequest {
  std::vector<std::string> Keywords;  // empty, or one keyword
};

struct AdValue {
  int64_t Value = 0;  // in micros of the currency
  std::string CurrencyCode;
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

enum class AppState { Foreground, Background };
enum class ScreenOrientation { Portrait, Landscape };
enum class AdPosition { Top, Bottom };

struct AdSize {
  int Width = 320, Height = 50;  // density-independent pixels
  // The anchored adaptive banner size for the full screen width in portrait.
  static AdSize AnchoredAdaptiveFullWidth();
};

// What every full-screen advert has. Events fire once each, on the SDK thread.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Destroy() = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;

  SdkEvent<AdValue> OnAdPaid;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;
  SdkEvent<> OnAdFullScreenContentOpened;
  SdkEvent<> OnAdFullScreenContentClosed;
  SdkEvent<AdError> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  // `onReward` runs once the user has watched long enough to earn the reward.
  virtual void Show(std::function<void(Reward)> onReward) = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;

  SdkEvent<> OnBannerAdLoaded;
  SdkEvent<AdError> OnBannerAdLoadFailed;
};

template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad>, MaybeAdError)>;

class AdMobSdk {
 public:
  virtual ~AdMobSdk() = default;
  // `done` gets no status: the game does not look at it.
  virtual void Initialize(std::function<void()> done) = 0;
  // Foreground and background changes of the app.
  SdkEvent<AppState> AppStateChanged;

  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  AdLoadCallback<InterstitialAd> done) = 0;
  virtual void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                          AdLoadCallback<RewardedInterstitialAd> done) = 0;
  virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                             const AdRequest& request, AdLoadCallback<AppOpenAd> done) = 0;
};

}  // namespace tw
