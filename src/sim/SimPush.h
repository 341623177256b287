// The stand-in of the remote services (their dependency check and default
// app) and of their push messaging client.
//
// Faithful: the dependency check answers with the sandbox's status on the
// services' own thread after a short latency; once the default app has been
// initialised and a handler is attached, a registration token arrives
// `token_after` seconds later and each sandbox message at its time (seconds
// of unscaled time since start; a message due before the token waits for it,
// as nobody could reach the device earlier), all raised on the client's own
// thread. The token is random-looking (drawn with the engine's random source)
// and the stand-in never logs it.
// Left out: token refresh, topics, notification payloads, sending.
#pragma once
#include <string>

#include "platform/sdk/push.h"
#include "platform/sdk/remote_services.h"
#include "sim/SimSchedule.h"
#include "sim/SimServices.h"

namespace tw {

class Engine;

class SimPush : public RemoteServices, public PushClient {
 public:
  static constexpr double kCheckLatency = 0.1;

  SimPush(Engine& engine, DependencyStatus dependencies, Sandbox::Push push);
  ~SimPush() override;

  Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
  // Main thread, as every call of the game into an SDK.
  void InitializeDefaultApp() override { defaultApp_ = true; }
  bool DefaultAppInitialized() const override { return defaultApp_; }

  // Frame hook.
  void Tick();
  std::thread::id SdkThreadId() const { return thread_.Id(); }

 private:
  std::string MakeToken();

  Engine& engine_;
  DependencyStatus dependencies_;
  Sandbox::Push push_;
  bool defaultApp_ = false;
  bool registered_ = false;
  Timeline timeline_;
  SdkThread thread_;  // last: joined first
};

}  // namespace tw
