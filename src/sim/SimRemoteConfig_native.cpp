// The desktop's transport: each fetch on a worker thread of its own, over
// cpp-httplib for http:// sources.
#include <httplib.h>

#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "sim/SimRemoteConfig.h"

namespace tw {

struct SimRemoteConfig::Transport {
  std::vector<std::thread> fetches;
};

namespace {

struct HttpTarget {
  std::string host;
  int port = 80;
  std::string path;   // with the query
  std::string shown;  // for the log: no user part, no query (either may carry a key)
};

// Only plain http://host[:port][/path] is taken. The pieces go to the HTTP
// client as host, port and request path, never through a shell or a URL
// rewrite, and no control character or space may ride along into the request.
bool ParseHttpUrl(const std::string& url, HttpTarget& out, std::string& why) {
  if (HasSpaceOrControl(url)) {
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
  out.shown = SimRemoteConfig::ShownUrl(url);
  return true;
}

void SetTimeout(double seconds, time_t& sec, time_t& usec) {
  sec = static_cast<time_t>(seconds);
  usec = static_cast<time_t>((seconds - static_cast<double>(sec)) * 1e6);
}

}  // namespace

SimRemoteConfig::SimRemoteConfig(Engine& engine, const SimConfig& config)
    : engine_(engine), config_(config), transport_(std::make_unique<Transport>()) {}

SimRemoteConfig::~SimRemoteConfig() {
  for (std::thread& t : transport_->fetches) t.join();
}

void SimRemoteConfig::Start(std::function<void(Outcome)> done) {
  transport_->fetches.emplace_back([this, done = std::move(done)] {
    const std::string& source = config_.remoteSource;
    if (source.rfind("https://", 0) == 0) {
      Outcome o;
      o.warning = "remote config: " + ShownUrl(source) +
                  ": https is not available in this build; use an http:// URL or a file";
      done(std::move(o));
    } else {
      done(source.rfind("http://", 0) == 0 ? FetchHttp() : Fetch());
    }
  });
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
  return FromAnswer(res->status, res->body, res->get_header_value("Retry-After"), t.shown);
}

}  // namespace tw
