// The web build's transport: the bundled text as it is, any other source as a
// URL (absolute, or relative to the page) through the page's fetch(), held
// to the same limits as the desktop's as it streams: one deadline for the
// whole fetch (connection, headers and body), and the body counted as it
// arrives (after the browser has undone any Content-Encoding) and dropped
// as soon as it passes 1 MiB. Everything runs on the page's one thread.
//
// The page keeps its fetches under way in Module.twFetches, by a number of
// its own; the game's side keeps the same numbers in its table. Only the
// first end of a fetch reaches the game, and a fetch the game has dropped
// (the client destroyed) is aborted and taken out of the page's table at
// once, so that nothing from it comes back later.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <map>

#include "platform/app.h"
#include "sim/SimRemoteConfig.h"

namespace tw {

namespace {

// How a fetch ended, as the page tells it.
enum class End { Answered = 0, TooLarge = 1, OutOfTime = 2, NoAnswer = 3 };

struct Answer {
  End end = End::NoAnswer;
  int status = 0;
  std::string body, retryAfter;
};

// The fetches a client has under way, by the page's numbers.
struct WebFetches {
  struct Pending {
    std::function<void(Answer)> done;
    std::string received;  // the body, then the Retry-After header
  };
  std::map<int, Pending> pending;
};

// NOLINTBEGIN: the bodies are JavaScript.
// clang-format off
EM_JS(int, StartFetch, (WebFetches* fetches, const char* address, double deadlineMs, int most), {
  var table = Module.twFetches || (Module.twFetches = {});
  Module.twFetchNext = (Module.twFetchNext || 0) + 1;
  var id = Module.twFetchNext;
  var url = UTF8ToString(address);
  var entry = { controller: new AbortController(), timer: 0 };
  table[id] = entry;
  // The first end of the fetch goes to the game, body and Retry-After
  // copied into room the game makes for them; any other is dropped, as is
  // everything once the game has given the fetch up.
  function end(kind, status, chunks, size, retryAfter) {
    if (table[id] !== entry) return;
    delete table[id];
    clearTimeout(entry.timer);
    entry.controller.abort();  // past a limit: the browser stops reading
    var retry = new TextEncoder().encode(retryAfter || "");
    var at = _tw_remote_config_room(fetches, id, size + retry.length);
    if (at) {
      (chunks || []).forEach(function (c) { HEAPU8.set(c, at); at += c.length; });
      HEAPU8.set(retry, at);
    }
    _tw_remote_config_end(fetches, id, kind, status, size, retry.length);
  }
  entry.timer = setTimeout(function () { end(2, 0, null, 0); }, deadlineMs);
  fetch(url, { signal: entry.controller.signal }).then(function (r) {
    var retryAfter = r.headers.get("Retry-After");
    if (!r.body) return end(0, r.status, null, 0, retryAfter);  // an answer without a body
    var reader = r.body.getReader();
    var chunks = [], size = 0;
    function more() {
      if (table[id] !== entry) return reader.cancel().catch(function () {});
      return reader.read().then(function (step) {
        if (step.done) return end(0, r.status, chunks, size, retryAfter);
        size += step.value.length;
        if (size > most) return end(1, r.status, null, 0);
        chunks.push(step.value);
        return more();
      });
    }
    return more();
  }).catch(function () { end(3, 0, null, 0); });
  return id;
});

// Gives a fetch up: nothing of it reaches the game after this.
EM_JS(void, AbortFetch, (int id), {
  var table = Module.twFetches;
  var entry = table && table[id];
  if (!entry) return;
  delete table[id];
  clearTimeout(entry.timer);
  entry.controller.abort();
});
// clang-format on
// NOLINTEND

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

}  // namespace

struct SimRemoteConfig::Transport : WebFetches {};

SimRemoteConfig::SimRemoteConfig(Engine& engine, const SimConfig& config)
    : engine_(engine), config_(config), transport_(std::make_unique<Transport>()) {}

SimRemoteConfig::~SimRemoteConfig() {
  for (const auto& [id, p] : transport_->pending) AbortFetch(id);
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
  const int id = StartFetch(transport_.get(), source.c_str(), config_.fetchDeadline * 1000,
                            static_cast<int>(kMaxDocumentBytes));
  // Erased, with this, before the client goes: the page calls back only
  // for fetches still in the table.
  transport_->pending[id].done = [this, done = std::move(done),
                                  shown = ShownUrl(source)](Answer a) {
    Outcome o;
    switch (a.end) {
      case End::Answered:
        o = FromAnswer(a.status, a.body, a.retryAfter, shown);
        break;
      case End::TooLarge:
        o.warning = "remote config: " + shown + ": the body is larger than 1 MiB";
        break;
      case End::OutOfTime:
        o.warning = "remote config: " + shown + ": the answer did not arrive within " +
                    Seconds(config_.fetchDeadline) + " s";
        break;
      case End::NoAnswer:
        o.warning = "remote config: " + shown + ": no answer (the browser could not fetch it)";
        break;
    }
    done(std::move(o));
  };
}

}  // namespace tw

// The page's side of a fetch hands its end back through these two: room for
// the body and the Retry-After header (null for a fetch no longer under
// way), then how it ended.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* tw_remote_config_room(tw::WebFetches* fetches, int id, int size) {
  auto it = fetches->pending.find(id);
  if (it == fetches->pending.end()) return nullptr;
  it->second.received.resize(static_cast<size_t>(size));
  return it->second.received.data();
}

EMSCRIPTEN_KEEPALIVE void tw_remote_config_end(tw::WebFetches* fetches, int id, int end, int status,
                                               int bodySize, int retrySize) {
  auto it = fetches->pending.find(id);
  if (it == fetches->pending.end()) return;
  tw::WebFetches::Pending p = std::move(it->second);
  fetches->pending.erase(it);
  tw::Answer a;
  a.end = static_cast<tw::End>(end);
  a.status = status;
  if (p.received.size() == static_cast<size_t>(bodySize) + static_cast<size_t>(retrySize)) {
    a.retryAfter = p.received.substr(static_cast<size_t>(bodySize));
    p.received.resize(static_cast<size_t>(bodySize));
    a.body = std::move(p.received);
  }
  p.done(std::move(a));
}
}
