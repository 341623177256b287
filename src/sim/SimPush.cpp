/*
 * Everything here is work put on one timeline, which Tick hands to the SDK's thread as it falls
 * due. The dependency check can be asked for at any time, but the token and messages are scheduled
 * together, once, on the first Tick that finds the default app initialised and a handler attached.
 */
#include "sim/SimPush.h"

#include <algorithm>

#include "platform/engine.h"

namespace tw {

SimPush::SimPush(Engine& engine, DependencyStatus dependencies, Sandbox::Push push)
    : engine_(engine), dependencies_(dependencies), push_(std::move(push)) {}

SimPush::~SimPush() = default;

Task<DependencyStatus> SimPush::CheckAndFixDependenciesAsync() {
  auto [task, promise] = Task<DependencyStatus>::Make();
  timeline_.At(engine_.Time().UnscaledTime() + kCheckLatency,
               [promise = promise, status = dependencies_]() mutable { promise.Complete(status); });
  return task;
}

std::string SimPush::MakeToken() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string token;
  token.reserve(163);
  // The colon takes no random draw, so a token uses 162 draws from the engine's shared source.
  for (int i = 0; i < 163; ++i) token += i == 22 ? ':' : kAlphabet[engine_.Rand().Range(0, 64)];
  return token;
}

void SimPush::Tick() {
  double now = engine_.Time().UnscaledTime();
  if (!registered_ && defaultApp_ && (!TokenReceived.Empty() || !MessageReceived.Empty())) {
    registered_ = true;
    double tokenAt = now + push_.tokenAfter;
    // The token is drawn now, on the thread that runs Tick, and the job carries a copy.
    TokenReceivedEventArgs token{MakeToken()};
    timeline_.At(tokenAt, [this, token] {
      TokenReceived.Raise(static_cast<const PushClient*>(this), token);
    });
    for (const Sandbox::PushMessageAt& m : push_.messages) {
      MessageReceivedEventArgs message{{m.from, "A message from the sandbox."}};
      // Message times count from the start, the token's delay from registration. Registered at 1 s
      // with a delay of 2, the token comes at 3; a message set for 2 moves to 3 and one for 5
      // stays at 5.
      timeline_.At(std::max(m.at, tokenAt), [this, message] {
        MessageReceived.Raise(static_cast<const PushClient*>(this), message);
      });
    }
  }
  timeline_.RunDue(now, &thread_);
}

}  // namespace tw
