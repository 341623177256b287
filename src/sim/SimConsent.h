// The stand-in of the consent SDK.
//
// Faithful: Update answers after a short latency and works out the status:
// an answer given once (kept in the SDK's own file) is Obtained for good; a
// fresh store takes the sandbox's status, except that on a test device (the
// sandbox's `device` is in the request's list) a debug geography of EEA makes
// it Required and NotEEA NotRequired. The form, when the sandbox
// offers one, is a consent card with "ConsentYes" and "ConsentNo"; either
// answer obtains consent (a refusal is an answer too), is written to the file
// atomically, closes the card and dismisses the form without error. Errors can
// be forced at the update, the load or the show.
// Left out: the SDK's own thread (callbacks come on the main thread, from the
// frame hook, since the form has to go up on the overlay layer there), the
// under-age tag, privacy-options forms, the real form's purposes and vendors.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/consent.h"
#include "sim/SimSchedule.h"
#include "sim/SimServices.h"

namespace tw {

class Engine;

class SimConsent : public ConsentSdk {
 public:
  static constexpr double kLatency = 0.3;  // seconds before the update or a load answers

  // `store`: the SDK's file; empty: kept in memory only.
  SimConsent(Engine& engine, Sandbox::Consent sandbox, std::string store, bool headless);
  ~SimConsent() override;

  void Update(const ConsentRequestParameters& request,
              std::function<void(MaybeFormError)> done) override;
  bool IsConsentFormAvailable() const override { return updated_ && sb_.form; }
  void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, MaybeFormError)> done) override;
  ConsentStatus Status() const override { return status_; }

  // Frame hook.
  void Tick();

  // For the form this SDK hands out.
  void ShowForm(std::function<void(MaybeFormError)> onDismissed);

 private:
  void ReadStore();
  // Something that is not a regular file is where the record goes: said in
  // one line, and nothing is read or written there from now on.
  void KeepInMemory(const std::string& why);
  void Answer(const std::string& choice);
  bool WriteStore(const std::string& choice);

  Engine& engine_;
  Sandbox::Consent sb_;
  std::string store_;
  bool headless_;
  Timeline timeline_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool answered_ = false;  // the store holds an answer
  bool updated_ = false;
  std::vector<std::string> testDevices_;  // kept as the SDK keeps them; never logged
  int card_ = 0;
  double cardOpened_ = 0;
  std::function<void(MaybeFormError)> onDismissed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tw
