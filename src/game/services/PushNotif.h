// The push registration, reachable through instance. InitPushNotif (called
// once by RemoteData, right after the consent flow starts) runs the remote
// services' dependency check, initialises their default app when they are
// available, and subscribes to the push client's token and message events,
// which it only logs. The registration token is a secret of the device: it
// is never logged, stored or sent.
//
// The check's continuation runs on the main thread (posted there when the
// check completes on the services' thread); the push events come on the SDK's
// thread. Both use only the log and the services, never this behaviour, so a
// late one is harmless.
#pragma once
#include "platform/engine.h"
#include "platform/sdk/push.h"

namespace tw {

class PushNotif : public Behaviour {
 public:
  static inline Ref<PushNotif> instance;

  void InitPushNotif();

  // The handlers attached to the push client's events.
  static void OnTokenReceived(Log& log, const void* sender, const TokenReceivedEventArgs& token);
  static void OnMessageReceived(Log& log, const void* sender, const MessageReceivedEventArgs& e);

  void Awake() override;
};

}  // namespace tw
