/*
 * Turns the SDK enumerations, an ad error and a time point into text, and reads one enumeration,
 * the dependency status, back from its name. Both directions of that one share a table indexed by
 * the enumeration's value. The other enumerations go through switches, whose trailing return
 * catches a value outside the enumeration. Each enumeration name is a string literal, so a
 * returned pointer stays valid for the whole run and nobody frees it.
 */
#include <cstdio>
#include <ctime>

#include "platform/sdk/admob.h"
#include "platform/sdk/consent.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/remote_services.h"
#include "platform/sdk/review.h"
#include "platform/sdk/unity_ads.h"

namespace tw {

namespace {
// Entry i names the status whose value is i, so this order must match DependencyStatus. A status
// added on one side only would shift the names after it.
constexpr const char* kDependencyNames[] = {
    "Available",
    "UnavailableDisabled",
    "UnavailableInvalid",
    "UnavailableMissing",
    "UnavailablePermission",
    "UnavailableUpdating",
    "UnavailableUpdaterequired",
    "UnavailableOther",
};
}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
  // Relies on `s` being one of the eight enumerators, since the index is used as it comes.
  return kDependencyNames[static_cast<int>(s)];
}

// The whole name must match, case included. On false, `out` keeps the value it had.
bool ParseDependencyStatus(std::string_view name, DependencyStatus& out) {
  // The bound is the length of kDependencyNames and has to grow with it.
  for (int i = 0; i < 8; ++i)
    if (name == kDependencyNames[i]) {
      out = static_cast<DependencyStatus>(i);
      return true;
    }
  return false;
}

std::string FormatDateTime(SystemTime t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // Fills the local tm, unlike gmtime with its shared static buffer, so calls on several threads
  // don't disturb each other. A default SystemTime, the epoch, prints as "1970-01-01 00:00:00".
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string AdError::ToString() const { return "code " + std::to_string(Code) + ": " + Message; }

AdSize AdSize::AnchoredAdaptiveFullWidth() { return {360, 56}; }

const char* ConsentStatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  return "Unknown";
}

const char* ReviewErrorCodeName(ReviewErrorCode e) {
  switch (e) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::PlayStoreNotFound:
      return "PlayStoreNotFound";
    case ReviewErrorCode::ErrorUnknown:
      return "ErrorUnknown";
  }
  // An unlisted value reads as an error, never as NoError.
  return "ErrorUnknown";
}

const char* Name(UnityAdsInitializationError e) {
  switch (e) {
    case UnityAdsInitializationError::UNKNOWN:
      return "UNKNOWN";
    case UnityAdsInitializationError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
    case UnityAdsInitializationError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case UnityAdsInitializationError::AD_BLOCKER_DETECTED:
      return "AD_BLOCKER_DETECTED";
  }
  return "UNKNOWN";
}

const char* Name(UnityAdsLoadError e) {
  switch (e) {
    case UnityAdsLoadError::UNKNOWN:
      return "UNKNOWN";
    case UnityAdsLoadError::INITIALIZE_FAILED:
      return "INITIALIZE_FAILED";
    case UnityAdsLoadError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
    case UnityAdsLoadError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case UnityAdsLoadError::NO_FILL:
      return "NO_FILL";
    case UnityAdsLoadError::TIMEOUT:
      return "TIMEOUT";
  }
  return "UNKNOWN";
}

const char* Name(UnityAdsShowError e) {
  switch (e) {
    case UnityAdsShowError::UNKNOWN:
      return "UNKNOWN";
    case UnityAdsShowError::NOT_INITIALIZED:
      return "NOT_INITIALIZED";
    case UnityAdsShowError::NOT_READY:
      return "NOT_READY";
    case UnityAdsShowError::VIDEO_PLAYER_ERROR:
      return "VIDEO_PLAYER_ERROR";
    case UnityAdsShowError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case UnityAdsShowError::NO_CONNECTION:
      return "NO_CONNECTION";
    case UnityAdsShowError::ALREADY_SHOWING:
      return "ALREADY_SHOWING";
    case UnityAdsShowError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
  }
  return "UNKNOWN";
}

const char* Name(UnityAdsShowCompletionState s) {
  switch (s) {
    case UnityAdsShowCompletionState::SKIPPED:
      return "SKIPPED";
    case UnityAdsShowCompletionState::COMPLETED:
      return "COMPLETED";
    case UnityAdsShowCompletionState::UNKNOWN:
      return "UNKNOWN";
  }
  // An unlisted state must not pass for a completed show.
  return "UNKNOWN";
}

}  // namespace tw
