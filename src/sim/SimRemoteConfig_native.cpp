// The desktop's transport: each fetch on a worker thread of its own, joined
// as soon as it has finished; http:// and https:// sources through the
// bounded client of SimHttp.h. Destroying the client abandons a fetch under
// way at once.
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/engine.h"
#include "sim/SimHttp.h"
#include "sim/SimRemoteConfig.h"

namespace tw {

struct SimRemoteConfig::Transport {
  struct Fetches {
    struct Fetch {
      std::thread thread;
      bool finished = false;
    };
    std::mutex mu;
    std::list<Fetch> list;

    // Joins the fetches whose threads have done their work (each at most
    // a hand-over from its end).
    void Reap() {
      std::list<Fetch> done;
      {
        std::lock_guard lock(mu);
        for (auto it = list.begin(); it != list.end();) {
          auto next = std::next(it);
          if (it->finished) done.splice(done.end(), list, it);
          it = next;
        }
      }
      for (Fetch& f : done) f.thread.join();
    }
  };
  std::shared_ptr<Fetches> fetches = std::make_shared<Fetches>();
  http::Canceller cancel;
};

SimRemoteConfig::SimRemoteConfig(Engine& engine, const SimConfig& config)
    : engine_(engine), config_(config), transport_(std::make_unique<Transport>()) {}

SimRemoteConfig::~SimRemoteConfig() {
  transport_->cancel.Cancel();
  std::list<Transport::Fetches::Fetch> left;
  {
    std::lock_guard lock(transport_->fetches->mu);
    left.swap(transport_->fetches->list);
  }
  for (auto& f : left) f.thread.join();
}

size_t SimRemoteConfig::FetchThreadsForTest() const {
  std::lock_guard lock(transport_->fetches->mu);
  return transport_->fetches->list.size();
}

void SimRemoteConfig::Start(std::function<void(Outcome)> done) {
  Transport::Fetches& fetches = *transport_->fetches;
  std::lock_guard lock(fetches.mu);
  auto& fetch = fetches.list.emplace_back();
  fetch.thread = std::thread(
      [this, done = std::move(done), &fetch, weak = std::weak_ptr(transport_->fetches)] {
        const std::string& source = config_.remoteSource;
        const bool web = source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
        Outcome o = web ? FetchHttp() : Fetch();
        if (transport_->cancel.Cancelled()) o.warning.clear();  // the game is quitting
        {
          std::lock_guard lock(transport_->fetches->mu);
          fetch.finished = true;
        }
        // Posted ahead of the outcome, so that the thread is gone by the time the
        // game hears of it; a join that comes sooner waits for the few steps left.
        engine_.MainThread().Post([weak] {
          if (auto f = weak.lock()) f->Reap();
        });
        done(std::move(o));
      });
}

SimRemoteConfig::Outcome SimRemoteConfig::FetchHttp() const {
  Outcome o;
  http::Target target;
  std::string why;
  if (!http::ParseUrl(config_.remoteSource, target, why)) {
    o.warning = "remote config: refusing the URL: " + why;
    return o;
  }
  http::Limits limits;
  limits.stepSeconds = config_.fetchTimeout;
  limits.totalSeconds = config_.fetchDeadline;
  limits.maxBody = kMaxDocumentBytes;
  const std::string shown = ShownUrl(config_.remoteSource);
  http::Answer a = http::Get(target, limits, transport_->cancel);
  if (!a.ok) {
    o.warning = "remote config: " + shown + ": " + a.failure;
    return o;
  }
  return FromAnswer(a.status, a.body, a.retryAfter, shown);
}

}  // namespace tw
