/*
 * Plays the Unity Ads calls on a timeline: initialising, loading and showing queue jobs, and Tick
 * runs those that are due and so raises the listeners' callbacks. A full-screen ad needs a
 * finished initialisation and a load of its placement, and each show uses that load up. The close
 * of the ad comes back through Finished, which queues the completion callback. Jobs with a
 * listener carry its owner address, by which Forget drops them.
 */
#include "sim/SimUnityAds.h"

#include <algorithm>
#include <cctype>

#include "platform/engine.h"

namespace tw {

SimUnityAds::SimUnityAds(Engine& engine, const Sandbox::Network& network,
                         const Sandbox::Viewer& viewer, bool headless, FormatOf formatOf)
    : engine_(engine),
      net_(network),
      formatOf_(std::move(formatOf)),
      screen_(engine, "Unity", network.length, viewer, headless) {}

SimUnityAds::~SimUnityAds() = default;

double SimUnityAds::Now() const { return engine_.Time().UnscaledTime(); }

// Rates of 0 and 1 are settled without drawing from the engine's random numbers. With 0.25, a draw
// of 0.2 fills and one of 0.25 does not.
bool SimUnityAds::Fills(double fill) {
  if (fill >= 1) return true;
  if (fill <= 0) return false;
  return engine_.Rand().Value() < fill;
}

// An object with several listener interfaces can have a different address for each. The cast to
// void gives the address of the whole object, and wholes_ maps both to it, so Forget can look an
// address up without touching the object. The listener must be alive here.
template <class Listener>
const void* SimUnityAds::Owner(const Listener* listener) {
  if (!listener) return nullptr;
  const void* whole = dynamic_cast<const void*>(listener);
  wholes_[listener] = whole;
  wholes_[whole] = whole;
  return whole;
}

std::string SimUnityAds::FormatOfPlacement(const std::string& placementId) const {
  // The configured format wins; only when it is empty does the name decide: "MyReward" gives
  // rewarded, "Level_End" gives interstitial.
  if (formatOf_) {
    std::string f = formatOf_(placementId);
    if (!f.empty()) return f;
  }
  std::string lower = placementId;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("reward") != std::string::npos ? "rewarded" : "interstitial";
}

void SimUnityAds::Initialize(const std::string& gameId, bool,
                             IUnityAdsInitializationListener* listener) {
  // A call while starting or after success is dropped, and its listener hears nothing. A failure
  // leaves both flags false, so a later call can try again.
  if (initializing_ || initialized_) return;  // the SDK starts once per run
  initializing_ = true;
  timeline_.At(
      Now() + net_.latency,
      [this, gameId, listener] {
        initializing_ = false;
        if (gameId.empty()) {
          initFailed_ = true;
          if (listener)
            listener->OnInitializationFailed(UnityAdsInitializationError::INVALID_ARGUMENT,
                                             "The game id is empty.");
        } else if (!net_.initOk) {
          initFailed_ = true;
          if (listener)
            listener->OnInitializationFailed(UnityAdsInitializationError::INTERNAL_ERROR,
                                             "The sandbox refused the initialisation.");
        } else {
          initialized_ = true;
          if (listener) listener->OnInitializationComplete();
        }
      },
      Owner(listener));
}

// Initialisation is checked when the job is due. Initialize and Load both called at 10 s with a
// latency of 0.5 fall due at 10.5 s, and the one scheduled first runs first, so a Load made right
// after Initialize finds the SDK ready.
void SimUnityAds::Load(const std::string& placementId, IUnityAdsLoadListener* listener) {
  timeline_.At(
      Now() + net_.latency,
      [this, placementId, listener] {
        if (!initialized_) {
          if (listener)
            listener->OnUnityAdsFailedToLoad(placementId, UnityAdsLoadError::INITIALIZE_FAILED,
                                             "Unity Ads is not initialized.");
          return;
        }
        double fill = FormatOfPlacement(placementId) == "rewarded" ? net_.fillRewarded
                                                                   : net_.fillInterstitial;
        if (!Fills(fill)) {
          if (listener)
            listener->OnUnityAdsFailedToLoad(placementId, UnityAdsLoadError::NO_FILL,
                                             "No fill for placement " + placementId + ".");
          return;
        }
        loaded_.insert(placementId);
        if (listener) listener->OnUnityAdsAdLoaded(placementId);
      },
      Owner(listener));
}

// Even a refusal reaches the listener from a later timeline run, never from inside this call.
void SimUnityAds::Show(const std::string& placementId, IUnityAdsShowListener* listener) {
  timeline_.At(
      Now(), [this, placementId, listener] { Start(placementId, listener); }, Owner(listener));
}

void SimUnityAds::Start(const std::string& placementId, IUnityAdsShowListener* listener) {
  auto fail = [&](UnityAdsShowError e, const char* message) {
    if (listener) listener->OnUnityAdsShowFailure(placementId, e, message);
  };
  if (!initialized_)
    return fail(UnityAdsShowError::NOT_INITIALIZED, "Unity Ads is not initialized.");
  if (!loaded_.count(placementId))
    return fail(UnityAdsShowError::NOT_READY, "The placement is not loaded.");
  if (screen_.Showing())
    return fail(UnityAdsShowError::ALREADY_SHOWING, "An ad is already showing.");
  // From here on the load is spent, even if the player then fails. The refusals above leave it in
  // place, so an ad refused because another is showing can be shown later without a new load.
  loaded_.erase(placementId);
  if (net_.showFails)
    return fail(UnityAdsShowError::VIDEO_PLAYER_ERROR, "The video player failed to play the ad.");
  int show = nextShow_++;
  // Recorded before the screen opens, so that the close callback finds its entry by the show
  // number.
  onScreen_.push_back({show, placementId, listener, Owner(listener)});
  screen_.Open(FormatOfPlacement(placementId), nullptr,
               [this, show](bool fullLength) { Finished(show, fullLength); });
  if (listener) listener->OnUnityAdsShowStart(placementId);
}

void SimUnityAds::Finished(int show, bool fullLength) {
  auto it = std::find_if(onScreen_.begin(), onScreen_.end(),
                         [show](const OnScreen& s) { return s.show == show; });
  if (it == onScreen_.end()) return;
  // Copied because the erase invalidates the iterator, and the queued job needs the listener and
  // placement after that.
  OnScreen s = *it;
  onScreen_.erase(it);
  if (!s.listener) return;  // forgotten while it played
  auto state =
      fullLength ? UnityAdsShowCompletionState::COMPLETED : UnityAdsShowCompletionState::SKIPPED;
  // The close may come from a press anywhere in the frame: the listener hears
  // of it from the next frame hook, like every other call.
  timeline_.At(
      Now(), [s, state] { s.listener->OnUnityAdsShowComplete(s.placement, state); }, s.owner);
}

void SimUnityAds::LoadBanner(const std::string& placementId, std::function<void()> loaded,
                             std::function<void(const std::string&)> error) {
  // These jobs have no owner, so Forget cannot drop them: whatever the callbacks capture must last
  // until they have run.
  timeline_.At(Now() + net_.latency, [this, placementId, loaded, error] {
    std::string message;
    if (!initialized_)
      message = "Unity Ads is not initialized.";
    else if (!Fills(net_.fillBanner))
      message = "No fill for placement " + placementId + ".";
    if (message.empty()) {
      bannersLoaded_.insert(placementId);
      if (loaded) loaded();
    } else if (error) {
      error(message);
    }
  });
}

void SimUnityAds::ShowBanner(const std::string& placementId) {
  timeline_.At(Now(), [this, placementId] {
    // A banner not loaded by the time this job runs is skipped without an error.
    if (bannersLoaded_.count(placementId)) screen_.ShowBanner();
  });
}

void SimUnityAds::Forget(const void* listener) {
  if (!listener) return;
  // The listener may name itself by any of its interfaces or as a whole.
  const void* whole = listener;
  // An address that was never recorded stands for itself.
  if (auto it = wholes_.find(listener); it != wholes_.end()) whole = it->second;
  timeline_.Forget(whole);
  // The ad plays on with its entry kept, and Finished then ends it without a callback.
  for (OnScreen& s : onScreen_)
    if (s.owner == whole) s.listener = nullptr;
  // Both recorded addresses go, so a new object later placed at either one is not taken for this
  // listener.
  std::erase_if(wholes_, [whole](const auto& kv) { return kv.second == whole; });
}

void SimUnityAds::Tick() {
  // The screen goes first, so a completion queued by a close during its tick is run by RunDue in
  // the same frame.
  screen_.Tick();
  timeline_.RunDue(Now());
}

}  // namespace tw
