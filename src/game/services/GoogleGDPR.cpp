/*
 * Runs the consent request as a chain of SDK callbacks that share one Flow object: update the
 * information, load a form, show it, and load again after it is dismissed. The chain ends in
 * Finish, which lets AdsManager start the networks it was holding back. The callbacks are static
 * and use only the Flow, so they do not depend on the behaviour still being alive.
 */
#include "game/services/GoogleGDPR.h"

#include "game/services/AdsManager.h"
#include "game/services/RemoteData.h"

namespace tw {

void GoogleGDPR::Awake() { instance = this; }

std::shared_ptr<ConsentForm> GoogleGDPR::ConsentFormForTest() const {
  if (!flow_) return nullptr;
  // The SDK may store a new form from its own thread, so the pointer is copied under the lock.
  std::lock_guard lock(flow_->mu);
  return flow_->_consentForm;
}

void GoogleGDPR::InitGDPR() {
  RemoteData* rc = RemoteData::rC.Get();
  // With no flow created, Asking stays false and AdsManager does not wait for consent.
  if (!rc || !rc->GDPR_Status) return;
  ConsentSdk* sdk = GetEngine().Sdk().consent;
  if (!sdk) {
    Logger().Warning("The consent SDK is not available: no consent request");
    return;
  }
  ConsentRequestParameters request;
  request.TagForUnderAgeOfConsent = false;
  request.DebugSettings.Geography = DebugGeography::EEA;
  request.DebugSettings.TestDeviceHashedIds = {rc->GDPR_TestID};
  flow_ = std::make_shared<Flow>();
  // The Flow is filled in before Update, whose callback may run on another thread straight away.
  flow_->sdk = sdk;
  flow_->log = &Logger();
  flow_->main = &GetEngine().MainThread();
  std::shared_ptr<Flow> flow = flow_;
  sdk->Update(request, [flow](MaybeFormError error) { OnConsentInfoUpdated(flow, error); });
}

void GoogleGDPR::OnConsentInfoUpdated(const std::shared_ptr<Flow>& flow,
                                      const MaybeFormError& error) {
  if (error) {
    flow->log->Error(error->Message);
    Finish(flow);
    return;
  }
  if (flow->sdk->IsConsentFormAvailable())
    LoadConsentForm(flow);
  else
    Finish(flow);
}

void GoogleGDPR::LoadConsentForm(const std::shared_ptr<Flow>& flow) {
  flow->sdk->LoadForm([flow](std::shared_ptr<ConsentForm> form, MaybeFormError error) {
    OnLoadConsentForm(flow, std::move(form), error);
  });
}

void GoogleGDPR::OnLoadConsentForm(const std::shared_ptr<Flow>& flow,
                                   std::shared_ptr<ConsentForm> form, const MaybeFormError& error) {
  if (error) {
    flow->log->Error(error->Message);
    Finish(flow);
    return;
  }
  {
    // The lock ends before Show: a dismissal reported from inside Show could load another form and
    // come back here, and this mutex cannot be locked twice by one thread.
    std::lock_guard lock(flow->mu);
    flow->_consentForm = form;
  }
  // The form keeps its dismissal callback, and the flow keeps the form: the
  // callback holds the flow weakly so that the two do not keep each other.
  if (form && flow->sdk->Status() == ConsentStatus::Required)
    form->Show([weak = std::weak_ptr<Flow>(flow)](MaybeFormError e) {
      if (std::shared_ptr<Flow> f = weak.lock()) OnShowForm(f, e);
    });
  else
    Finish(flow);
}

void GoogleGDPR::OnShowForm(const std::shared_ptr<Flow>& flow, const MaybeFormError& error) {
  if (error) {
    flow->log->Error(error->Message);
    Finish(flow);
    return;
  }
  // The status is checked again after the reload, so the form returns only while consent is still
  // Required.
  LoadConsentForm(flow);
}

void GoogleGDPR::Finish(const std::shared_ptr<Flow>& flow) {
  // Only the first ending counts. The flag is set before the post, so Asking is already false when
  // ConsentFinished runs.
  if (flow->done.exchange(true)) return;
  flow->main->Post([] {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ConsentFinished();
  });
}

}  // namespace tw
