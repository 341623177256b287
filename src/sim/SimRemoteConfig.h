// The stand-in of the remote configuration client.
//
// Faithful: the document comes from the bundled text, a file or an http:// or
// https:// URL, fetched on a worker thread of its own (in the web build: the
// bundled text, or any other source as a URL, relative to the page or not,
// through the browser's fetch); the outcomes are those of the real client:
// success (a JSON object of keys), throttled (HTTP 429, until Retry-After, in
// seconds or as a date) and failure (any other status, no connection, no
// whole answer in time, a document over 1 MiB, a body that is not a JSON
// object, an unreadable file, a certificate that is not trusted), each
// failure with one warning naming its cause; a fetch that did not succeed
// ends its task faulted. Fetched values become current only on activation.
// Values keep their JSON type and read through the two views as the real
// client's do.
// Left out: conditions, personalisation, real-time updates, the on-device
// cache across starts, and the real client's pending state (a fetch out of
// time fails instead).
//
// Determinism: the fetch takes a dispatcher hold until it has completed its
// task, and it hands its warning to the main thread, so a headless run sees
// every outcome and its log lines at the same frame whatever the network does.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/remote_config.h"
#include "sim/SimServices.h"

namespace tw {

class Engine;

// Midnight at the start of 2026 (UTC): where a headless run's date-and-time starts.
SystemTime HeadlessEpoch();

class SimRemoteConfig : public RemoteConfig {
 public:
  SimRemoteConfig(Engine& engine, const SimConfig& config);
  ~SimRemoteConfig() override;  // abandons a fetch under way at once

  Task<> FetchAsync(double cacheExpirationSeconds) override;
  ConfigInfo Info() const override;
  Task<bool> ActivateAsync() override;
  ConfigValue GetValue(std::string_view key) const override;

  // The largest document taken, from a file or over the network (after
  // decompression).
  static constexpr size_t kMaxDocumentBytes = size_t{1} << 20;

  // An HTTP date in any of its three forms ("Sun, 06 Nov 1994 08:49:37 GMT",
  // "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994").
  static bool ParseHttpDate(std::string_view text, SystemTime& out);
  // Fetch threads not yet joined: those under way, and a finished one until
  // its outcome reaches the main thread.
  size_t FetchThreadsForTest() const;

  // The two views of one JSON value, as GetValue gives them.
  static ConfigValue ViewOf(const nlohmann::json& value);
  // A URL as the log may show it: without a user part or a query, either of
  // which may carry a key.
  static std::string ShownUrl(const std::string& url);

 private:
  // NOLINTNEXTLINE(bugprone-exception-escape): its moves are json's, which do not throw.
  struct Outcome {
    LastFetchStatus status = LastFetchStatus::Failure;
    FetchFailureReason reason = FetchFailureReason::Error;
    double retryAfter = 0;                     // throttled: seconds
    std::optional<SystemTime> throttledUntil;  // throttled until a date the server gave
    nlohmann::json document;
    std::string warning;  // failures: the cause, for the log
  };
  // What each build's transport provides (SimRemoteConfig_native.cpp, _web.cpp).
  struct Transport;
  // Fetches from the source and hands the outcome to `done`, on any thread.
  void Start(std::function<void(Outcome)> done);

  SystemTime Now() const;  // main thread
  Outcome Fetch() const;   // the bundled text or a file
  Outcome FetchHttp() const;
  Outcome FromAnswer(int status, const std::string& body, const std::string& retryAfter,
                     const std::string& shown) const;
  Outcome FromText(const std::string& text, const std::string& name) const;

  Engine& engine_;
  SimConfig config_;
  mutable std::mutex mu_;
  ConfigInfo info_;
  bool fetchedAny_ = false;
  nlohmann::json fetched_ = nlohmann::json::object(), active_ = nlohmann::json::object();
  std::unique_ptr<Transport> transport_;
};

}  // namespace tw
