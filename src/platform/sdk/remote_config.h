// The remote configuration client: fetches the game's configuration document,
// activates it, and looks values up by key.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "platform/sdk/task.h"

namespace tw {

using SystemTime = std::chrono::system_clock::time_point;

// The platform's default date-and-time text: "2026-12-24 20:31:42" (UTC).
std::string FormatDateTime(SystemTime t);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
  LastFetchStatus FetchStatus = LastFetchStatus::Pending;
  FetchFailureReason FailureReason = FetchFailureReason::Invalid;
  SystemTime ThrottledEndTime{};  // meaningful after a throttled fetch
  SystemTime FetchTime{};         // of the last successful fetch; the epoch before one
};

// One value, as the client holds it, with its two views.
struct ConfigValue {
  std::string StringValue;    // "" for a missing key
  bool BooleanValue = false;  // true for JSON true, "true" and "1"; false for a missing key
};

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  // Fetches the document afresh unless the cached one is younger than
  // `cacheExpirationSeconds`. Completes on the client's own thread; Info()
  // then says how it went.
  virtual Task<> FetchAsync(double cacheExpirationSeconds) = 0;
  virtual ConfigInfo Info() const = 0;
  // Makes the fetched values the current ones. The result says whether
  // anything changed.
  virtual Task<bool> ActivateAsync() = 0;
  // Looks a key up among the activated values.
  virtual ConfigValue GetValue(std::string_view key) const = 0;
};

}  // namespace tw
