#include "sim/SimConsent.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/prefs.h"

namespace tw {

namespace {

// Forced errors use the real SDK's codes: 1 internal, 2 network, 3 form unavailable.
constexpr int kInternalError = 1, kNetworkError = 2, kFormUnavailable = 3;

class SimConsentForm : public ConsentForm {
 public:
  SimConsentForm(SimConsent& sdk, std::weak_ptr<bool> alive)
      : sdk_(sdk), alive_(std::move(alive)) {}
  void Show(std::function<void(MaybeFormError)> onDismissed) override {
    if (alive_.lock()) sdk_.ShowForm(std::move(onDismissed));
  }

 private:
  SimConsent& sdk_;
  std::weak_ptr<bool> alive_;  // the form outliving its SDK shows nothing
};

}  // namespace

SimConsent::SimConsent(Engine& engine, Sandbox::Consent sandbox, std::string store, bool headless)
    : engine_(engine), sb_(std::move(sandbox)), store_(std::move(store)), headless_(headless) {
  ReadStore();
}

SimConsent::~SimConsent() {
  *alive_ = false;
  // This is the one lasting strong reference, as forms hold weak ones. Once it goes, their lock
  // fails and they no longer reach sdk_.
  alive_.reset();
  if (card_) engine_.Overlays().Close(card_);
}

// The record is a side file of the store and is treated as one: only a
// regular file of at most the store's size is read, and anything else in its
// place (a folder, FIFO, device or link) is left alone, the answer then kept
// in memory only.
void SimConsent::ReadStore() {
  if (store_.empty()) return;
  std::string text, why;
  switch (ReadRegularFile(store_, Prefs::kMaxFileBytes, text, why, false)) {
    case ReadResult::Missing:
      return;  // nothing asked yet
    case ReadResult::NotRegular:
      KeepInMemory(why);
      return;
    case ReadResult::Read: {
      nlohmann::json doc;
      if (!ParseJson(text, doc, why)) doc = nullptr;  // the warning below
      const nlohmann::json* choice =
          doc.is_object() && doc.contains("choice") ? &doc["choice"] : nullptr;
      if (choice && choice->is_string() && (*choice == "consent" || *choice == "refuse")) {
        answered_ = true;
        status_ = ConsentStatus::Obtained;
        return;
      }
      break;
    }
    case ReadResult::TooLarge:
    case ReadResult::Failed:
      break;
  }
  // Left in place until an answer replaces it, so nothing is lost by reading it.
  engine_.Logger().Warning("consent: " + store_ +
                           " cannot be read as a consent record; asking afresh");
}

void SimConsent::KeepInMemory(const std::string& why) {
  engine_.Logger().Warning("consent: '" + store_ + "' " + why +
                           "; the answer is kept in memory only and not saved");
  store_.clear();
}

void SimConsent::Update(const ConsentRequestParameters& request,
                        std::function<void(MaybeFormError)> done) {
  testDevices_ = request.DebugSettings.TestDeviceHashedIds;
  // As on a phone, the debug geography is for the test devices the request
  // names; any other device keeps its own (the sandbox's) status.
  bool testDevice =
      std::find(testDevices_.begin(), testDevices_.end(), sb_.device) != testDevices_.end();
  // The geography is fixed when the request is made, while the forced error and any stored answer
  // are looked at when the reply falls due.
  DebugGeography geo = testDevice ? request.DebugSettings.Geography : DebugGeography::Disabled;
  timeline_.At(engine_.Time().UnscaledTime() + kLatency, [this, geo, done = std::move(done)] {
    // A failed update leaves status_ and updated_ as they were, so a form made available by an
    // earlier update stays available.
    if (sb_.error == "update") {
      if (done) done(FormError{kNetworkError, "Error making the consent request (sandbox)."});
      return;
    }
    updated_ = true;
    // The order sets the precedence: an answer beats the debug geography, which beats the
    // sandbox's status. A user who has answered stays Obtained even with EEA forced, and a sandbox
    // status not named here ends as Required.
    if (answered_)
      status_ = ConsentStatus::Obtained;
    else if (geo == DebugGeography::EEA)
      status_ = ConsentStatus::Required;
    else if (geo == DebugGeography::NotEEA)
      status_ = ConsentStatus::NotRequired;
    else if (sb_.status == "not_required")
      status_ = ConsentStatus::NotRequired;
    else if (sb_.status == "obtained")
      status_ = ConsentStatus::Obtained;
    else
      status_ = ConsentStatus::Required;
    if (done) done(std::nullopt);
  });
}

void SimConsent::LoadForm(std::function<void(std::shared_ptr<ConsentForm>, MaybeFormError)> done) {
  timeline_.At(engine_.Time().UnscaledTime() + kLatency, [this, done = std::move(done)] {
    if (!done) return;
    if (sb_.error == "load")
      return done(nullptr, FormError{kInternalError, "Error loading the consent form (sandbox)."});
    if (!updated_ || !sb_.form)
      return done(nullptr, FormError{kFormUnavailable, "No consent form is available."});
    done(std::make_shared<SimConsentForm>(*this, alive_), std::nullopt);
  });
}

void SimConsent::ShowForm(std::function<void(MaybeFormError)> onDismissed) {
  // Due at once but still queued, so the card goes up from the frame hook and not inside the
  // form's Show call.
  timeline_.At(engine_.Time().UnscaledTime(), [this, onDismissed = std::move(onDismissed)] {
    if (sb_.error == "show") {
      if (onDismissed)
        onDismissed(FormError{kInternalError, "Error showing the consent form (sandbox)."});
      return;
    }
    // The second request gets the error, while the card that is up keeps its own dismissal
    // callback.
    if (card_) {
      if (onDismissed)
        onDismissed(FormError{kInternalError, "The consent form is already showing."});
      return;
    }
    OverlayCard card;
    card.kind = OverlayCard::Kind::Consent;
    card.title = "Your privacy";
    card.body =
        "Twin Walls and its advertising partners would like to use data from "
        "this device to show you personalised adverts.";
    card.accent = {0.3f, 0.6f, 0.4f, 1};
    OverlayButton yes, no;
    yes.name = "ConsentYes";
    yes.label = "Consent";
    yes.centre = {0, -200, 0};
    yes.size = {360, 90, 0};
    yes.onPress = [this] { Answer("consent"); };
    no.name = "ConsentNo";
    no.label = "Do not consent";
    no.centre = {0, -320, 0};
    no.size = {360, 90, 0};
    no.onPress = [this] { Answer("refuse"); };
    card.buttons = {std::move(yes), std::move(no)};
    card_ = engine_.Overlays().Show(std::move(card));
    cardOpened_ = engine_.Time().UnscaledTime();
    onDismissed_ = onDismissed;
  });
}

void SimConsent::Answer(const std::string& choice) {
  // Without a card there is nothing to answer, so a repeated press can't write the record or
  // dismiss twice.
  if (!card_) return;
  engine_.Overlays().Close(card_);
  card_ = 0;
  answered_ = true;
  status_ = ConsentStatus::Obtained;
  // The answer is already set in memory, so it holds for this run even if the write fails.
  WriteStore(choice);
  std::function<void(MaybeFormError)> done = std::move(onDismissed_);
  // A moved-from std::function has no specified state, so it is cleared explicitly.
  onDismissed_ = nullptr;
  // The dismissal comes through the frame hook like the other callbacks.
  if (done) timeline_.At(engine_.Time().UnscaledTime(), [done] { done(std::nullopt); });
}

bool SimConsent::WriteStore(const std::string& choice) {
  if (store_.empty()) return true;
  const std::string text = nlohmann::json{{"status", "obtained"}, {"choice", choice}}.dump() + "\n";
  const WriteResult written = WriteWholeFile(store_, text, {.durable = true, .newMode = 0600});
  if (written.failedAt == WriteStep::NotRegular) {
    KeepInMemory(written.why);
    return false;
  }
  if (!written) engine_.Logger().Warning("consent: cannot write " + store_ + ": " + written.why);
  return static_cast<bool>(written);
}

void SimConsent::Tick() {
  double now = engine_.Time().UnscaledTime();
  // Answering before RunDue queues the dismissal ahead of this frame's run. An empty sandbox
  // answer leaves the card up.
  if (card_ && headless_ && !sb_.answer.empty() && now - cardOpened_ >= sb_.answerAfter)
    Answer(sb_.answer);
  timeline_.RunDue(now);
}

}  // namespace tw
