// The ad SDK of the "Unity" network: initialisation with a game id and a test
// mode, placements loaded and shown with listeners, and a banner. The SDK
// calls every listener and banner callback on the main thread.
#pragma once
#include <functional>
#include <string>

namespace tw {

enum class UnityAdsInitializationError {
  UNKNOWN,
  INTERNAL_ERROR,
  INVALID_ARGUMENT,
  AD_BLOCKER_DETECTED
};
enum class UnityAdsLoadError {
  UNKNOWN,
  INITIALIZE_FAILED,
  INTERNAL_ERROR,
  INVALID_ARGUMENT,
  NO_FILL,
  TIMEOUT
};
enum class UnityAdsShowError {
  UNKNOWN,
  NOT_INITIALIZED,
  NOT_READY,
  VIDEO_PLAYER_ERROR,
  INVALID_ARGUMENT,
  NO_CONNECTION,
  ALREADY_SHOWING,
  INTERNAL_ERROR,
};
enum class UnityAdsShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };
enum class BannerPosition { TOP_CENTER, BOTTOM_CENTER };

// The enumerations print by name: "NO_FILL".
const char* Name(UnityAdsInitializationError e);
const char* Name(UnityAdsLoadError e);
const char* Name(UnityAdsShowError e);
const char* Name(UnityAdsShowCompletionState s);

class IUnityAdsInitializationListener {
 public:
  virtual ~IUnityAdsInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(UnityAdsInitializationError error,
                                      const std::string& message) = 0;
};

class IUnityAdsLoadListener {
 public:
  virtual ~IUnityAdsLoadListener() = default;
  virtual void OnUnityAdsAdLoaded(const std::string& placementId) = 0;
  virtual void OnUnityAdsFailedToLoad(const std::string& placementId, UnityAdsLoadError error,
                                      const std::string& message) = 0;
};

class IUnityAdsShowListener {
 public:
  virtual ~IUnityAdsShowListener() = default;
  virtual void OnUnityAdsShowFailure(const std::string& placementId, UnityAdsShowError error,
                                     const std::string& message) = 0;
  virtual void OnUnityAdsShowStart(const std::string& placementId) = 0;
  virtual void OnUnityAdsShowClick(const std::string& placementId) = 0;
  virtual void OnUnityAdsShowComplete(const std::string& placementId,
                                      UnityAdsShowCompletionState state) = 0;
};

class UnityAdsSdk {
 public:
  virtual ~UnityAdsSdk() = default;
  virtual void Initialize(const std::string& gameId, bool testMode,
                          IUnityAdsInitializationListener* listener) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void Load(const std::string& placementId, IUnityAdsLoadListener* listener) = 0;
  // Showing a placement that is not loaded, or before initialisation, is
  // reported through OnUnityAdsShowFailure.
  virtual void Show(const std::string& placementId, IUnityAdsShowListener* listener) = 0;

  virtual void SetBannerPosition(BannerPosition position) = 0;
  virtual void LoadBanner(const std::string& placementId, std::function<void()> loaded,
                          std::function<void(const std::string& message)> error) = 0;
  virtual void ShowBanner(const std::string& placementId) = 0;

  // Drops every call still due to `listener`; a listener calls it before it goes.
  virtual void Forget(const void* listener) = 0;
};

}  // namespace tw
