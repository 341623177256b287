// The web build's transport: the bundled text as it is, any other source as a
// URL (absolute, or relative to the page) through the browser's fetch, with
// one time-out for the whole fetch and the same size limit (checked once the
// browser has the body). Everything runs on the page's one thread.
#include <emscripten/fetch.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/app.h"
#include "sim/SimRemoteConfig.h"

namespace tw {

struct SimRemoteConfig::Transport {
  struct Pending {
    SimRemoteConfig* owner = nullptr;
    std::function<void(Outcome)> done;
    std::string shown;
    std::chrono::steady_clock::time_point started;
    emscripten_fetch_t* fetch = nullptr;
    bool cancelled = false;
  };
  std::vector<Pending*> pending;

  static void Finished(emscripten_fetch_t* fetch);
};

SimRemoteConfig::SimRemoteConfig(Engine& engine, const SimConfig& config)
    : engine_(engine), config_(config), transport_(std::make_unique<Transport>()) {}

SimRemoteConfig::~SimRemoteConfig() {
  // Closing a fetch under way calls its handler at once, which sees it cancelled.
  for (Transport::Pending* p : transport_->pending) {
    p->cancelled = true;
    emscripten_fetch_close(p->fetch);
    delete p;
  }
}

void SimRemoteConfig::Transport::Finished(emscripten_fetch_t* fetch) {
  auto* p = static_cast<Pending*>(fetch->userData);
  if (p->cancelled) return;
  Transport& t = *p->owner->transport_;
  t.pending.erase(std::remove(t.pending.begin(), t.pending.end(), p), t.pending.end());

  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - p->started).count();
  Outcome o;
  if (fetch->status == 0) {
    const double limit = p->owner->config_.fetchTimeout;
    if (took >= 0.9 * limit)
      o.warning = "remote config: " + p->shown + ": the answer did not arrive within " +
                  std::to_string(static_cast<int>(limit)) + " s";
    else
      o.warning = "remote config: " + p->shown + ": no answer (the browser could not fetch it)";
  } else if (fetch->status == 200 && fetch->numBytes > kMaxDocumentBytes) {
    o.warning = "remote config: " + p->shown + ": the body is larger than 1 MiB";
  } else {
    std::string raw(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
    std::string retryAfter;
    if (char** headers = emscripten_fetch_unpack_response_headers(raw.c_str())) {
      for (char** h = headers; h[0] && h[1]; h += 2)
        if (strcasecmp(h[0], "retry-after") == 0) retryAfter = h[1];
      emscripten_fetch_free_unpacked_response_headers(headers);
    }
    o = p->owner->FromAnswer(fetch->status, std::string(fetch->data, fetch->numBytes), retryAfter,
                             p->shown);
  }
  std::function<void(Outcome)> done = std::move(p->done);
  emscripten_fetch_close(fetch);
  delete p;
  done(std::move(o));
}

size_t SimRemoteConfig::FetchThreadsForTest() const { return 0; }  // the page has one thread

void SimRemoteConfig::Start(std::function<void(Outcome)> done) {
  const std::string& source = config_.remoteSource;
  if (source.empty()) return done(Fetch());
  // The URL goes to the browser as it is: nothing in it may ride along as
  // another part of the request.
  if (HasSpaceOrControl(source)) {
    Outcome o;
    o.warning = "remote config: refusing the URL: the URL holds a space or a control character";
    return done(std::move(o));
  }
  auto* p = new Transport::Pending{this, std::move(done), ShownUrl(source),
                                   std::chrono::steady_clock::now()};
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned>(config_.fetchTimeout * 1000);
  attr.userData = p;
  attr.onsuccess = Transport::Finished;
  attr.onerror = Transport::Finished;
  transport_->pending.push_back(p);
  p->fetch = emscripten_fetch(&attr, source.c_str());
}

}  // namespace tw
