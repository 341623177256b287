/*
 * Drives the consent flow of GoogleGDPR and the start of PushNotif against fake SDKs whose answers
 * the test gives by hand. For consent, InitGDPR sends an update request, s.consent.updated answers
 * it, GiveForm delivers a loaded form and dismissed closes it; the steps have to come in that
 * order, since each callback is set by the step before. The advert cases run AdsManager alongside,
 * because the networks wait for this flow to end. The push cases answer from a second thread and
 * then run a frame to let the main thread catch up.
 */
#include <gtest/gtest.h>

#include <thread>

#include "game/services/GoogleGDPR.h"
#include "game/services/PushNotif.h"
#include "game/services/services_fixture.h"
#include "web_support.h"

namespace tw::testing {
namespace {

// Services is built first, so rd already exists when the consent fields are written. Clearing the
// journal afterwards removes the entries of that construction, and the tests can compare the whole
// journal.
struct Consent : Services {
  explicit Consent(bool status = true, std::string testId = "device-1") {
    rd->GDPR_Status = status;
    rd->GDPR_TestID = std::move(testId);
    journal.clear();
  }
};

TEST(GoogleGDPR, NoConsentCallAtAllWhenTheRecordSwitchesItOff) {
  Consent s(false);
  s.gdpr->InitGDPR();
  EXPECT_TRUE(s.journal.empty());
}

TEST(GoogleGDPR, TheRequestTagsNoMinorAndNamesOneTestDeviceInsideTheEea) {
  for (const char* id : {"device-1", ""}) {
    SCOPED_TRACE(id);
    Consent s(true, id);
    s.gdpr->InitGDPR();
    ASSERT_EQ(s.journal, Journal{"consent.update"});
    const ConsentRequestParameters& r = s.consent.request;
    EXPECT_FALSE(r.TagForUnderAgeOfConsent);
    EXPECT_EQ(r.DebugSettings.Geography, DebugGeography::EEA);
    // An empty test id is still passed on as one entry, so the list has length one in both rounds.
    EXPECT_EQ(r.DebugSettings.TestDeviceHashedIds, std::vector<std::string>{id});
  }
}

TEST(GoogleGDPR, AFormIsLoadedWhenAvailableAndShownOnlyWhileConsentIsRequired) {
  struct Row {
    bool available;
    ConsentStatus status;
    Journal expected;
  };
  const Row rows[] = {
      {false, ConsentStatus::Required, {"consent.update"}},
      {true, ConsentStatus::NotRequired, {"consent.update", "consent.load"}},
      {true, ConsentStatus::Obtained, {"consent.update", "consent.load"}},
      {true, ConsentStatus::Required, {"consent.update", "consent.load", "consent.show"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(ConsentStatusName(r.status));
    Consent s;
    s.consent.formAvailable = r.available;
    s.consent.status = r.status;
    s.gdpr->InitGDPR();
    // The empty optional means the update succeeded; a FormError in its place would end the flow.
    s.consent.updated(std::nullopt);
    std::shared_ptr<FakeForm> form;
    if (r.available) form = s.consent.GiveForm();
    EXPECT_EQ(s.journal, r.expected);
    // In the row without a form both sides are null, so this also checks that nothing was stored.
    EXPECT_EQ(s.gdpr->ConsentFormForTest(), form);  // kept even when not shown
  }
}

// Each dismissal loads a new form, and the status at its arrival decides whether it is shown. Two
// arrive while consent is required and the third after it was obtained, which makes three loads
// but two shows.
TEST(GoogleGDPR, AFormDismissedWhileStillRequiredIsLoadedAndShownAgain) {
  Consent s;
  s.gdpr->InitGDPR();
  s.consent.updated(std::nullopt);
  auto first = s.consent.GiveForm();
  first->dismissed(std::nullopt);
  auto second = s.consent.GiveForm();
  EXPECT_EQ(s.Count("consent.show"), 2);
  s.consent.status = ConsentStatus::Obtained;
  second->dismissed(std::nullopt);
  s.consent.GiveForm();
  EXPECT_EQ(s.Count("consent.load"), 3);
  EXPECT_EQ(s.Count("consent.show"), 2);
}

TEST(GoogleGDPR, EveryErrorIsLoggedAtErrorLevelAndEndsTheFlow) {
  // Step 0 fails the update, step 1 the load and step 2 the form on screen.
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    Consent s;
    s.gdpr->InitGDPR();
    const FormError err{7, "consent went wrong"};
    if (step == 0) {
      s.consent.updated(err);
    } else {
      s.consent.updated(std::nullopt);
      if (step == 1) {
        // The callback is moved out before it runs, so a load started from inside it could not
        // overwrite the function being executed.
        auto done = std::move(s.consent.loaded);
        done(nullptr, err);
      } else {
        s.consent.GiveForm()->dismissed(err);
      }
    }
    EXPECT_TRUE(s.Logged("[error] consent went wrong"));
    EXPECT_EQ(s.e.Logger().ErrorCount(), 1);
    // A failed update never reaches the load, and a failed load or form is not tried again, so the
    // count stays at 0 or 1.
    EXPECT_EQ(s.Count("consent.load"), step == 0 ? 0 : 1);
  }
}

// No advert of any kind is asked for while the consent flow asks: the
// networks start, and a banner wanted meanwhile comes, once it has ended.
TEST(GoogleGDPR, TheAdNetworksStartOnlyOnceTheConsentFlowHasEnded) {
  enum class End { NoForm, NotRequired, Answered, UpdateError, LoadError, ShowError };
  for (End end : {End::NoForm, End::NotRequired, End::Answered, End::UpdateError, End::LoadError,
                  End::ShowError}) {
    SCOPED_TRACE(static_cast<int>(end));
    Consent s;
    s.AdvertsOn();
    s.consent.formAvailable = end != End::NoForm;
    s.consent.status =
        end == End::NotRequired ? ConsentStatus::NotRequired : ConsentStatus::Required;
    // Consent is opened before SetInfos, so the networks and the three requests below all meet a
    // flow that is still running.
    s.gdpr->InitGDPR();
    s.ads->SetInfos();
    s.ads->ShowBannerAd();
    s.ads->ShowInterAd(s.InterCallback());
    s.ads->ShowRewardAd(s.RewardCallback());
    s.Frame();
    EXPECT_EQ(s.Count("admob.init") + s.Count("unity.init") + s.Count("admob.banner"), 0);
    EXPECT_EQ(s.interCalls, 1) << "the interstitial ends at once, as with adverts off";
    EXPECT_FALSE(s.Frozen());

    const FormError err{7, "no"};
    // The named optional type is needed because a plain FormError and std::nullopt have no common
    // type for the conditional.
    s.consent.updated(end == End::UpdateError ? MaybeFormError(err) : std::nullopt);
    if (end == End::LoadError) {
      auto done = std::move(s.consent.loaded);
      done(nullptr, err);
    } else if (end == End::NotRequired) {
      s.consent.GiveForm();
    } else if (end == End::Answered || end == End::ShowError) {
      auto form = s.consent.GiveForm();
      s.Frame();
      EXPECT_EQ(s.Count("admob.init"), 0) << "the form is still up";
      if (end == End::Answered) {
        // The status changes before the dismissal, because the form loaded next is judged by it.
        // That second form arrives, is no longer required, and so ends the flow.
        s.consent.status = ConsentStatus::Obtained;
        form->dismissed(std::nullopt);
        s.consent.GiveForm();
      } else {
        form->dismissed(err);
      }
    }
    s.Frame();
    EXPECT_EQ(s.Count("admob.init"), 1);
    EXPECT_EQ(s.Count("unity.init"), 1);
    // The banner asked for during the flow was remembered, as nothing has requested it since.
    EXPECT_EQ(s.Count("admob.banner"), 1);
  }
}

TEST(GoogleGDPR, WithoutAConsentRequestTheNetworksStartAtOnce) {
  Consent s(false);
  s.AdvertsOn();
  s.gdpr->InitGDPR();
  s.ads->SetInfos();
  // No frame is run first: with the consent switched off, SetInfos starts the network within its
  // own call.
  EXPECT_EQ(s.Count("admob.init"), 1);
}

TEST(PushNotif, TheDefaultAppStartsOnlyWhenTheServicesAreAvailable) {
  TW_SKIP_IN_WEB_BUILD("starts a thread");
  for (auto status : {DependencyStatus::Available, DependencyStatus::UnavailableDisabled}) {
    SCOPED_TRACE(DependencyStatusName(status));
    Services s;
    s.journal.clear();
    s.pn->InitPushNotif();
    // Entry 0 is the check RemoteData made while the fixture was built; entry 1 belongs to
    // PushNotif and is the one answered below.
    ASSERT_EQ(s.services.checks.size(), 2u);
    // The handlers are attached without waiting for the check.
    EXPECT_FALSE(s.push.TokenReceived.Empty());
    EXPECT_FALSE(s.push.MessageReceived.Empty());
    // Answers from another thread, as an SDK may. The join makes the following check free of a
    // race and proves that the answer alone does not create the app; that takes a frame on the
    // main thread.
    std::thread sdk([&] { s.services.checks[1].Complete(status); });
    sdk.join();
    EXPECT_FALSE(s.services.defaultApp) << "the follow-up waits for the main thread";
    s.Frame();
    const bool ok = status == DependencyStatus::Available;
    EXPECT_EQ(s.services.defaultApp, ok);
    if (ok) {
      EXPECT_EQ(s.services.defaultAppThread, std::this_thread::get_id());
    }
    EXPECT_EQ(s.Logged("[error] Could not resolve all remote services dependencies: "
                       "UnavailableDisabled"),
              !ok);
  }
}

TEST(PushNotif, TheTokenIsNeverLoggedAndMessagesLogTheirSender) {
  TW_SKIP_IN_WEB_BUILD("starts a thread");
  Services s;
  s.pn->InitPushNotif();
  std::thread sdk([&] {
    s.push.TokenReceived.Raise(&s.push, TokenReceivedEventArgs{"secret-token-123"});
    s.push.MessageReceived.Raise(&s.push, MessageReceivedEventArgs{{"news", "hello"}});
  });
  sdk.join();
  // The line keeps its label but ends where the token would stand. The loop below searches the
  // whole log, so a token printed elsewhere or at another level is found too.
  EXPECT_TRUE(s.Logged("[info] Received Registration Token: "));
  EXPECT_TRUE(s.Logged("[info] Received a new message from: news"));
  for (const std::string& line : s.e.Logger().Lines())
    EXPECT_EQ(line.find("secret-token-123"), std::string::npos) << line;
}

}  // namespace
}  // namespace tw::testing
