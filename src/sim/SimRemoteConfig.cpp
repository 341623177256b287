#include "sim/SimRemoteConfig.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/engine.h"
#include "platform/files.h"

namespace tw {

namespace {

constexpr double kDefaultRetryAfter = 60;

struct HttpTarget {
  std::string host;
  int port = 80;
  std::string path;   // with the query
  std::string shown;  // for the log: no user part, no query (either may carry a key)
};

// A URL as the log may show it: without a user part or a query, either of
// which may carry a key.
std::string ShownUrl(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  std::string rest = url.substr(scheme + 3);
  rest.erase(std::min(rest.size(), rest.find_first_of("?#")));
  size_t slash = rest.find('/');
  if (size_t at = rest.rfind('@', slash);
      at != std::string::npos && (slash == std::string::npos || at < slash))
    rest.erase(0, at + 1);
  return url.substr(0, scheme + 3) + rest;
}

// Only plain http://host[:port][/path] is taken. The pieces go to the HTTP
// client as host, port and request path, never through a shell or a URL
// rewrite, and no control character or space may ride along into the request.
bool ParseHttpUrl(const std::string& url, HttpTarget& out, std::string& why) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) {
      why = "the URL holds a space or a control character";
      return false;
    }
  std::string rest = url.substr(7);
  size_t end = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, end);
  std::string path = end == std::string::npos ? "/" : rest.substr(end);
  if (path[0] != '/') path = "/" + path;
  if (size_t hash = path.find('#'); hash != std::string::npos) path.erase(hash);
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  std::string host = authority;
  int port = 80;
  if (size_t colon = authority.rfind(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    std::string digits = authority.substr(colon + 1);
    port = 0;
    for (char c : digits) {
      if (c < '0' || c > '9' || port > 65535) {
        port = -1;
        break;
      }
      port = port * 10 + (c - '0');
    }
    if (digits.empty() || port < 1 || port > 65535) {
      why = "the port is not a number from 1 to 65535";
      return false;
    }
  }
  bool hostOk = !host.empty();
  for (char c : host)
    hostOk = hostOk && (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-');
  if (!hostOk) {
    why = "the host name is not a plain name or address";
    return false;
  }
  out.host = host;
  out.port = port;
  out.path = path;
  out.shown = ShownUrl(url);
  return true;
}

void SetTimeout(double seconds, time_t& sec, time_t& usec) {
  sec = static_cast<time_t>(seconds);
  usec = static_cast<time_t>((seconds - static_cast<double>(sec)) * 1e6);
}

}  // namespace

SystemTime HeadlessEpoch() {
  return std::chrono::sys_days{std::chrono::year{2026} / std::chrono::January / 1};
}

SimRemoteConfig::SimRemoteConfig(Engine& engine, const SimConfig& config)
    : engine_(engine), config_(config) {}

SimRemoteConfig::~SimRemoteConfig() {
  for (std::thread& t : fetches_) t.join();
}

SystemTime SimRemoteConfig::Now() const {
  if (!config_.headless) return std::chrono::system_clock::now();
  auto since = std::chrono::duration<double>(engine_.Time().UnscaledTime());
  return HeadlessEpoch() + std::chrono::duration_cast<SystemTime::duration>(since);
}

Task<> SimRemoteConfig::FetchAsync(double cacheExpirationSeconds) {
  auto [task, promise] = Task<>::Make();
  SystemTime started = Now();
  {
    std::lock_guard lock(mu_);
    auto age = std::chrono::duration<double>(started - info_.FetchTime).count();
    if (fetchedAny_ && info_.FetchStatus == LastFetchStatus::Success &&
        age < cacheExpirationSeconds) {
      promise.Complete();  // the cached document is young enough
      return task;
    }
  }
  Dispatcher& main = engine_.MainThread();
  Log& log = engine_.Logger();
  main.Hold();
  fetches_.emplace_back([this, promise = promise, started, &main, &log]() mutable {
    Outcome o = Fetch();
    // A headless run's clock stands still while the fetch holds it.
    SystemTime done = config_.headless ? started : std::chrono::system_clock::now();
    {
      std::lock_guard lock(mu_);
      info_.FetchStatus = o.status;
      if (o.status == LastFetchStatus::Success) {
        info_.FetchTime = done;
        fetched_ = std::move(o.document);
        fetchedAny_ = true;
      } else if (o.status == LastFetchStatus::Failure) {
        info_.FailureReason = o.reason;
        if (o.reason == FetchFailureReason::Throttled)
          info_.ThrottledEndTime = done + std::chrono::duration_cast<SystemTime::duration>(
                                              std::chrono::duration<double>(o.retryAfter));
      }
    }
    // Logged from the main thread, ahead of the game's continuation, so the
    // lines keep their place in the log.
    if (!o.warning.empty()) main.Post([&log, w = std::move(o.warning)] { log.Warning(w); });
    promise.Complete();
    main.Release();
  });
  return task;
}

SimRemoteConfig::Outcome SimRemoteConfig::Fetch() const {
  const std::string& source = config_.remoteSource;
  if (source.empty()) return FromText(config_.bundledDocument, "the bundled configuration");
  if (source.rfind("https://", 0) == 0) {
    Outcome o;
    o.warning = "remote config: " + ShownUrl(source) +
                ": https is not available in this build; use an http:// URL or a file";
    return o;
  }
  if (source.rfind("http://", 0) == 0) return FetchHttp();
  // Only a regular file: a FIFO would hold the fetch until its time-out.
  constexpr size_t kMaxBytes = 4u << 20;
  std::string text, why;
  if (ReadRegularFile(source, kMaxBytes, text, why) != ReadResult::Read) {
    Outcome o;
    o.warning = "remote config: the file '" + source + "' " + why;
    return o;
  }
  return FromText(text, source);
}

SimRemoteConfig::Outcome SimRemoteConfig::FetchHttp() const {
  Outcome o;
  HttpTarget t;
  std::string why;
  if (!ParseHttpUrl(config_.remoteSource, t, why)) {
    o.warning = "remote config: refusing the URL: " + why;
    return o;
  }
  httplib::Client client(t.host, t.port);
  time_t sec, usec;
  SetTimeout(config_.fetchTimeout, sec, usec);
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
  auto start = std::chrono::steady_clock::now();
  httplib::Result res = client.Get(t.path);
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!res) {
    httplib::Error e = res.error();
    // Out of time counts as still under way, like the real client's pending.
    if (e == httplib::Error::ConnectionTimeout ||
        (e == httplib::Error::Read && took >= 0.9 * config_.fetchTimeout)) {
      o.status = LastFetchStatus::Pending;
      return o;
    }
    o.warning = "remote config: " + t.shown + ": no answer (" + httplib::to_string(e) + ")";
    return o;
  }
  if (res->status == 200) return FromText(res->body, t.shown);
  if (res->status == 429) {
    o.reason = FetchFailureReason::Throttled;
    o.retryAfter = kDefaultRetryAfter;
    const std::string value = res->get_header_value("Retry-After");
    if (!value.empty() && value.size() < 10 &&
        value.find_first_not_of("0123456789") == std::string::npos)
      o.retryAfter = std::stod(value);
    return o;
  }
  o.warning = "remote config: " + t.shown + ": HTTP status " + std::to_string(res->status);
  return o;
}

SimRemoteConfig::Outcome SimRemoteConfig::FromText(const std::string& text,
                                                   const std::string& name) const {
  Outcome o;
  nlohmann::json doc;
  // Values are read back as JSON text, which recurses: a document nested
  // deeper than any configuration needs is refused rather than risk the stack.
  constexpr int kMaxDepth = 64;
  bool tooDeep = false;
  auto depthCheck = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if (depth <= kMaxDepth || (event != nlohmann::json::parse_event_t::object_start &&
                               event != nlohmann::json::parse_event_t::array_start))
      return true;
    tooDeep = true;
    return false;
  };
  try {
    doc = nlohmann::json::parse(text, depthCheck);
  } catch (const nlohmann::json::parse_error& e) {
    o.warning = "remote config: " + name + ": not valid JSON (error at byte " +
                std::to_string(e.byte) + ")";
    return o;
  } catch (const nlohmann::json::exception& e) {  // a number too large for a double
    o.warning = "remote config: " + name + ": not valid JSON (" + e.what() + ")";
    return o;
  }
  if (tooDeep) {
    o.warning = "remote config: " + name + ": values nested deeper than " +
                std::to_string(kMaxDepth) + " levels";
    return o;
  }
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

Task<bool> SimRemoteConfig::ActivateAsync() {
  std::lock_guard lock(mu_);
  bool changed = fetchedAny_ && fetched_ != active_;
  if (fetchedAny_) active_ = fetched_;
  return Task<bool>::FromResult(changed);
}

ConfigValue SimRemoteConfig::ViewOf(const nlohmann::json& value) {
  ConfigValue v;
  v.StringValue = value.is_string() ? value.get<std::string>() : value.dump();
  v.BooleanValue = v.StringValue == "true" || v.StringValue == "1";
  return v;
}

ConfigValue SimRemoteConfig::GetValue(std::string_view key) const {
  std::lock_guard lock(mu_);
  auto it = active_.find(std::string(key));
  if (it == active_.end()) return {};
  return ViewOf(*it);
}

}  // namespace tw
