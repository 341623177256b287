// The consent flow, reachable through instance. InitGDPR (called once by
// RemoteData after a successful load) asks the consent SDK to update the
// user's consent information and, while consent is required, loads and shows
// the consent form again after every dismissal. Errors end the flow with an
// error line. The one thing the game hears of it is its end (answered, not
// required, or failed): no advert is asked for before then (AdsManager).
//
// The SDK's callbacks may come on its own thread. They only log and call the
// SDK, through a small shared state, never through this behaviour: a late
// callback after the behaviour has gone touches nothing that has gone.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/engine.h"
#include "platform/sdk/consent.h"

namespace tw {

class GoogleGDPR : public Behaviour {
 public:
  static inline Ref<GoogleGDPR> instance;

  void InitGDPR();
  // The flow has started and not yet ended.
  bool Asking() const { return flow_ && !flow_->done; }

  void Awake() override;

  // The form most recently loaded, or none.
  std::shared_ptr<ConsentForm> ConsentFormForTest() const;

 private:
  struct Flow {
    ConsentSdk* sdk;
    Log* log;
    Dispatcher* main;
    std::atomic<bool> done{false};
    mutable std::mutex mu;
    std::shared_ptr<ConsentForm> _consentForm;
  };
  static void OnConsentInfoUpdated(const std::shared_ptr<Flow>& flow, const MaybeFormError& error);
  static void LoadConsentForm(const std::shared_ptr<Flow>& flow);
  static void OnLoadConsentForm(const std::shared_ptr<Flow>& flow,
                                std::shared_ptr<ConsentForm> form, const MaybeFormError& error);
  static void OnShowForm(const std::shared_ptr<Flow>& flow, const MaybeFormError& error);
  // The flow has ended: AdsManager hears of it on the main thread.
  static void Finish(const std::shared_ptr<Flow>& flow);

  std::shared_ptr<Flow> flow_;
};

}  // namespace tw
