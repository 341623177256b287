/*
 * Starts the remote services and listens for push events, as two independent steps: either can be
 * missing without stopping the other. The handlers hold pointers to the log and services instead
 * of the behaviour.
 */
#include "game/services/PushNotif.h"

#include "platform/sdk/remote_services.h"

namespace tw {

void PushNotif::Awake() { instance = this; }

// Each call adds another pair of event handlers, so a second call would log every message twice.
void PushNotif::InitPushNotif() {
  Log* log = &Logger();
  if (RemoteServices* services = GetEngine().Sdk().services) {
    // The check completes on the services' thread; what follows it runs on
    // the main thread, like every other call into an SDK.
    services->CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        GetEngine().MainThread(), [services, log](const Task<DependencyStatus>& check) {
          // A check that failed or was cancelled has no result to read, so it counts as
          // UnavailableOther and ends in the error line.
          DependencyStatus status =
              check.IsCompletedSuccessfully() ? check.Result() : DependencyStatus::UnavailableOther;
          if (status == DependencyStatus::Available)
            services->InitializeDefaultApp();
          else
            log->Error(std::string("Could not resolve all remote services dependencies: ") +
                       DependencyStatusName(status));
        });
  } else {
    log->Warning("Remote services are not available: no push registration");
  }
  PushClient* push = GetEngine().Sdk().push;
  if (!push) {
    log->Warning("The push client is not available: no push messages");
    return;
  }
  // Subscribed at once, without waiting for the dependency check to complete.
  push->TokenReceived.Add([log](const void* sender, const TokenReceivedEventArgs& t) {
    OnTokenReceived(*log, sender, t);
  });
  push->MessageReceived.Add([log](const void* sender, const MessageReceivedEventArgs& m) {
    OnMessageReceived(*log, sender, m);
  });
}

void PushNotif::OnTokenReceived(Log& log, const void*, const TokenReceivedEventArgs&) {
  log.Info("Received Registration Token: ");
}

// Only the sender is logged; the message's content is left out.
void PushNotif::OnMessageReceived(Log& log, const void*, const MessageReceivedEventArgs& e) {
  log.Info("Received a new message from: " + e.Message.From);
}

}  // namespace tw
