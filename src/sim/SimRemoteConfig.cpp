/*
 * Fetches a JSON document of configuration keys, keeps it aside, and serves its values only once
 * it has been activated. FetchAsync answers from a young enough earlier fetch or hands Start a
 * callback that files the Outcome; FromText and FromAnswer turn a document or an HTTP answer into
 * that Outcome. A success replaces the fetched document, ActivateAsync copies it over the active
 * one, and GetValue reads the active one alone. One mutex guards both documents and the fetch
 * record, as fetches may finish away from the main thread.
 */
#include "sim/SimRemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/json.h"

namespace tw {

namespace {

// Seconds to hold off after a 429 whose Retry-After is absent or unreadable.
constexpr double kDefaultRetryAfter = 60;

}  // namespace

// Midnight UTC on 1 January 2026, the fixed start of a headless run's clock, so that its times do
// not depend on the day it runs.
SystemTime HeadlessEpoch() {
  return std::chrono::sys_days{std::chrono::year{2026} / std::chrono::January / 1};
}

// A URL as the log may show it: without a user part or a query, either of
// which may carry a key.
std::string SimRemoteConfig::ShownUrl(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  std::string rest = url.substr(scheme + 3);
  rest.erase(std::min(rest.size(), rest.find_first_of("?#")));
  size_t slash = rest.find('/');
  // Only an '@' ahead of the first slash ends a user part; one in the path, as in "host/a@b",
  // stays.
  if (size_t at = rest.rfind('@', slash);
      at != std::string::npos && (slash == std::string::npos || at < slash))
    rest.erase(0, at + 1);
  return url.substr(0, scheme + 3) + rest;
}

// Takes the whole text or nothing, and writes `out` only on success.
bool SimRemoteConfig::ParseHttpDate(std::string_view text, SystemTime& out) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text.size() > 40) return false;
  const std::string s(text);
  char month[4] = {};
  int day = 0, year = 0, h = 0, m = 0, sec = 0, end = -1;
  const int length = static_cast<int>(s.size());
  auto scan = [&](const char* format, auto... fields) {
    // Reset for each form: sscanf does not count %n, and when the closing GMT is missing all the
    // fields are still counted, but `end` stays -1. Comparing it with the length also refuses
    // trailing text.
    end = -1;
    return std::sscanf(s.c_str(), format, fields..., &end) == sizeof...(fields) && end == length;
  };
  // The preferred form, then the two obsolete ones a recipient still takes.
  const bool fixdate =
      scan("%*3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d GMT%n", &day, month, &year, &h, &m, &sec);
  const bool rfc850 = !fixdate && scan("%*[A-Za-z], %2d-%3[A-Za-z]-%2d %2d:%2d:%2d GMT%n", &day,
                                       month, &year, &h, &m, &sec);
  if (!fixdate && !rfc850 &&
      !scan("%*3[A-Za-z] %3[A-Za-z] %2d %2d:%2d:%2d %4d%n", month, &day, &h, &m, &sec, &year))
    return false;
  // Two-digit years turn at 70: 69 is 2069 and 70 is 1970.
  if (rfc850) year += year < 70 ? 2000 : 1900;
  int mon = 0;
  while (mon < 12 && std::string_view(kMonths[mon]) != month) ++mon;
  using namespace std::chrono;
  // Second 60 is let through for a leap second and becomes 59 below, as the clock has no place for
  // it.
  if (mon == 12 || day < 1 || h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 60)
    return false;
  const year_month_day date{std::chrono::year{year},
                            std::chrono::month{static_cast<unsigned>(mon + 1)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // Catches days the month does not have, such as 30 February.
  if (!date.ok()) return false;
  out = sys_days{date} + hours{h} + minutes{m} + seconds{std::min(sec, 59)};
  return true;
}

// A headless run counts on from the fixed epoch by the engine's unscaled time: 90 s in, it is
// 00:01:30.
SystemTime SimRemoteConfig::Now() const {
  if (!config_.headless) return std::chrono::system_clock::now();
  auto since = std::chrono::duration<double>(engine_.Time().UnscaledTime());
  return HeadlessEpoch() + std::chrono::duration_cast<SystemTime::duration>(since);
}

// The returned task completes for a cached or a newly fetched document and faults otherwise. An
// expiration of 0 fetches again even if no time has passed, since the age must be strictly below
// it.
Task<> SimRemoteConfig::FetchAsync(double cacheExpirationSeconds) {
  auto [task, promise] = Task<>::Make();
  SystemTime started = Now();
  {
    std::lock_guard lock(mu_);
    auto age = std::chrono::duration<double>(started - info_.FetchTime).count();
    // After a failed fetch the status is no longer Success, so the next call fetches again however
    // young the kept document is.
    if (fetchedAny_ && info_.FetchStatus == LastFetchStatus::Success &&
        age < cacheExpirationSeconds) {
      promise.Complete();  // the cached document is young enough
      return task;
    }
  }
  Dispatcher& main = engine_.MainThread();
  Log& log = engine_.Logger();
  // Held before the fetch starts and released as the callback's last act, after the warning is
  // posted and the task settled.
  main.Hold();
  Start([this, promise = promise, started, &main, &log](Outcome o) mutable {
    // A headless run's clock stands still while the fetch holds it.
    SystemTime done = config_.headless ? started : std::chrono::system_clock::now();
    {
      std::lock_guard lock(mu_);
      // A failure changes the status and the reason but leaves the fetched document and its time
      // alone, so the earlier document can still be activated.
      info_.FetchStatus = o.status;
      if (o.status == LastFetchStatus::Success) {
        info_.FetchTime = done;
        fetched_ = std::move(o.document);
        fetchedAny_ = true;
      } else if (o.status == LastFetchStatus::Failure) {
        info_.FailureReason = o.reason;
        if (o.throttledUntil)  // a date already past ends the throttling now
          info_.ThrottledEndTime = std::max(done, *o.throttledUntil);
        else if (o.reason == FetchFailureReason::Throttled)
          info_.ThrottledEndTime = done + std::chrono::duration_cast<SystemTime::duration>(
                                              std::chrono::duration<double>(o.retryAfter));
      }
    }
    // Logged from the main thread, ahead of the game's continuation, so the
    // lines keep their place in the log.
    if (!o.warning.empty()) main.Post([&log, w = std::move(o.warning)] { log.Warning(w); });
    // As the real client's: only a fetch that brought a document completes.
    if (o.status == LastFetchStatus::Success)
      promise.Complete();
    else
      promise.Fault();
    main.Release();
  });
  return task;
}

// Reads the bundled document or a file; a file that cannot be read, or is over the size limit,
// gives a warning in place of a document.
SimRemoteConfig::Outcome SimRemoteConfig::Fetch() const {
  const std::string& source = config_.remoteSource;
  if (source.empty()) return FromText(config_.bundledDocument, "the bundled configuration");
  // Only a regular file: a FIFO would hold the fetch for ever.
  std::string text, why;
  if (ReadRegularFile(source, kMaxDocumentBytes, text, why) != ReadResult::Read) {
    Outcome o;
    o.warning = "remote config: the file '" + source + "' " + why;
    return o;
  }
  return FromText(text, source);
}

// Only a 200 brings a document. A 429 is recorded as throttling without a warning; any other
// status is logged with the source as `shown` gives it.
SimRemoteConfig::Outcome SimRemoteConfig::FromAnswer(int status, const std::string& body,
                                                     const std::string& retryAfter,
                                                     const std::string& shown) const {
  if (status == 200) return FromText(body, shown);
  Outcome o;
  if (status == 429) {
    o.reason = FetchFailureReason::Throttled;
    o.retryAfter = kDefaultRetryAfter;
    SystemTime until;
    // Digits alone are seconds: "120" means two minutes. At most nine of them are taken, which
    // keeps the end time within the clock's range; anything else is tried as a date.
    if (!retryAfter.empty() && retryAfter.size() < 10 &&
        retryAfter.find_first_not_of("0123456789") == std::string::npos)
      o.retryAfter = std::stod(retryAfter);
    else if (ParseHttpDate(retryAfter, until))
      o.throttledUntil = until;
    return o;
  }
  o.warning = "remote config: " + shown + ": HTTP status " + std::to_string(status);
  return o;
}

SimRemoteConfig::Outcome SimRemoteConfig::FromText(const std::string& text,
                                                   const std::string& name) const {
  Outcome o;
  nlohmann::json doc;
  // Values are read back as JSON text, which recurses: ParseJson refuses a
  // document nested deeper than any configuration needs.
  if (std::string why; !ParseJson(text, doc, why)) {
    o.warning = "remote config: " + name + ": " + why;
    return o;
  }
  // Valid JSON is not enough: a list or a bare number has no keys to look up.
  if (!doc.is_object()) {
    o.warning = "remote config: " + name + ": a JSON " + doc.type_name() +
                " where an object of keys was expected";
    return o;
  }
  o.status = LastFetchStatus::Success;
  o.document = std::move(doc);
  return o;
}

ConfigInfo SimRemoteConfig::Info() const {
  std::lock_guard lock(mu_);
  return info_;
}

// Tells whether the values changed: false before any fetch, and false again when the same document
// is activated twice. The fetched document is copied, not moved, so that this comparison still
// works next time.
Task<bool> SimRemoteConfig::ActivateAsync() {
  std::lock_guard lock(mu_);
  bool changed = fetchedAny_ && fetched_ != active_;
  if (fetchedAny_) active_ = fetched_;
  return Task<bool>::FromResult(changed);
}

ConfigValue SimRemoteConfig::ViewOf(const nlohmann::json& value) {
  ConfigValue v;
  // A string is taken without its quotes, anything else as JSON text. So true, "true", 1 and "1"
  // all count as true, while 1.0 gives "1.0" and "True" stays as written, and both are false.
  v.StringValue = value.is_string() ? value.get<std::string>() : value.dump();
  v.BooleanValue = v.StringValue == "true" || v.StringValue == "1";
  return v;
}

ConfigValue SimRemoteConfig::GetValue(std::string_view key) const {
  std::lock_guard lock(mu_);
  auto it = active_.find(std::string(key));
  // An unknown key gives a default ConfigValue, not an error.
  if (it == active_.end()) return {};
  return ViewOf(*it);
}

}  // namespace tw
