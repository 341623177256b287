/*
 * Follows the consent flow of update, load and show against the simulated service. Update and
 * LoadAndShow wrap the asynchronous calls, step frames until they answer, and gather failures in
 * errors with the name of the step in front. An answer given on the consent card is written to a
 * JSON store, which a later SimServices reads back, so tests look at both the status and the file.
 * Tests that pass no store path start each time with a fresh status.
 */
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/sdk/consent.h"
#include "sim_fixture.h"

namespace tw::test {
namespace {

// Returns an empty string when the file can't be opened, so a missing store shows up as failed
// text checks, not as an exception.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ConsentTest : public SimTest {
 protected:
  // store has an initialiser of its own, so the path is set before this body runs. Removing a file
  // that isn't there does no harm, and what an earlier run left behind can't supply an answer.
  ConsentTest() { std::remove(store.c_str()); }
  ~ConsentTest() override { std::remove(store.c_str()); }

  // The game's flow: update (EEA), load, show while required.
  void Update(DebugGeography geo = DebugGeography::EEA) {
    ConsentRequestParameters request;
    request.DebugSettings.Geography = geo;
    // The geography counts only on a device in this list; a sandbox whose device id differs
    // ignores it.
    request.DebugSettings.TestDeviceHashedIds = {"HASHED-DEVICE-7"};
    // Cleared each time because a test may call Update twice, and a stale true would end the wait
    // at once.
    updated = false;
    e.Sdk().consent->Update(request, [this](MaybeFormError err) {
      updated = true;
      if (err) errors.push_back("update " + err->Message);
    });
    ASSERT_TRUE(StepUntil([&] { return updated; }));
  }
  void LoadAndShow() {
    std::shared_ptr<ConsentForm> form;
    bool loaded = false;
    e.Sdk().consent->LoadForm([&](std::shared_ptr<ConsentForm> f, MaybeFormError err) {
      loaded = true;
      form = f;
      if (err) errors.push_back("load " + err->Message);
    });
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    // A failed load gives no form; its error is already recorded, and dismissed stays as it was.
    if (!form) return;
    form->Show([this](MaybeFormError err) {
      dismissed = true;
      if (err) errors.push_back("show " + err->Message);
    });
    Frame();
  }

  // One file per test: ctest runs the tests of this suite side by side.
  std::string store = ::testing::TempDir() + "/" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." +
                      std::to_string(::getpid()) + ".consent.json";
  bool updated = false, dismissed = false;
  std::vector<std::string> errors;
};

// The inner scope ends the first SimServices, so the second can know the answer only from the
// store, like a new start of the game.
TEST_F(ConsentTest, AnswerIsObtainedAndKeptAcrossStarts) {
  {
    SimServices sims(e, {.consentStore = store, .headless = true}, Sandbox{});
    Update();
    EXPECT_EQ(e.Sdk().consent->Status(), ConsentStatus::Required);
    EXPECT_TRUE(e.Sdk().consent->IsConsentFormAvailable());
    LoadAndShow();
    ASSERT_NE(Card(OverlayCard::Kind::Consent), nullptr);
    EXPECT_TRUE(e.Overlays().Press("ConsentNo"));  // a refusal is an answer too
    Frame();
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(e.Sdk().consent->Status(), ConsentStatus::Obtained);
    EXPECT_EQ(Card(OverlayCard::Kind::Consent), nullptr);
  }
  EXPECT_NE(Read(store).find("\"refuse\""), std::string::npos);
  SimServices again(e, {.consentStore = store, .headless = true}, Sandbox{});
  Update();
  EXPECT_EQ(e.Sdk().consent->Status(), ConsentStatus::Obtained);
  // The device id goes into the request but must not reach any log line. The fixture keeps the
  // lines so that they can be searched here.
  for (const std::string& line : e.Logger().Lines())
    EXPECT_EQ(line.find("HASHED-DEVICE-7"), std::string::npos) << line;
}

TEST_F(ConsentTest, FreshStatusFromGeographyOnATestDeviceElseFromTheSandbox) {
  struct Case {
    const char* name;
    DebugGeography geo;
    const char* device;  // this device's id; the requests list "HASHED-DEVICE-7"
    const char* sandboxStatus;
    ConsentStatus expected;
  };
  const Case cases[] = {
      {"EEA on a test device overrides not_required", DebugGeography::EEA, "HASHED-DEVICE-7",
       "not_required", ConsentStatus::Required},
      {"NotEEA on a test device", DebugGeography::NotEEA, "HASHED-DEVICE-7", "required",
       ConsentStatus::NotRequired},
      {"EEA on another device does nothing", DebugGeography::EEA, "twinwalls-desktop",
       "not_required", ConsentStatus::NotRequired},
      {"sandbox not_required", DebugGeography::Disabled, "HASHED-DEVICE-7", "not_required",
       ConsentStatus::NotRequired},
      {"sandbox obtained", DebugGeography::Disabled, "HASHED-DEVICE-7", "obtained",
       ConsentStatus::Obtained},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    sb.consent.status = c.sandboxStatus;
    sb.consent.device = c.device;
    // No store is given, so an answer from another case can't override the status under test.
    SimServices sims(e, {.headless = true}, sb);
    Update(c.geo);
    EXPECT_EQ(e.Sdk().consent->Status(), c.expected);
  }
}

TEST_F(ConsentTest, ForcedErrors) {
  struct Case {
    const char* error;
    const char* step;
  };
  for (const Case& c : {Case{"update", "update"}, Case{"load", "load"}, Case{"show", "show"}}) {
    SCOPED_TRACE(c.error);
    errors.clear();
    dismissed = false;
    Sandbox sb;
    sb.consent.error = c.error;
    SimServices sims(e, {.headless = true}, sb);
    Update();
    // The forced update error ends its case here; the load and show cases go on, as their update
    // succeeds.
    if (errors.empty()) LoadAndShow();
    // Leaves time for an error from Show, which LoadAndShow does not wait for.
    Step(0.5);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 matches at the start only, so the error must come from the step that
    // was meant to fail.
    EXPECT_EQ(errors[0].rfind(c.step, 0), 0u) << errors[0];
    EXPECT_EQ(Card(OverlayCard::Kind::Consent), nullptr);
  }
}

TEST_F(ConsentTest, DamagedStoreWarnsOnceAndIsReplacedOnlyByAnAnswer) {
  std::ofstream(store) << "{oops";
  Sandbox sb;
  sb.consent.answer = "consent";
  sb.consent.answerAfter = 2;
  SimServices sims(e, {.consentStore = store, .headless = true}, sb);
  // The damaged file is noticed while SimServices is built, before any update. The same count at
  // the end proves it isn't reported again.
  EXPECT_EQ(Warnings(), 1);
  Update();
  EXPECT_EQ(e.Sdk().consent->Status(), ConsentStatus::Required);
  // Update falls back to a fresh status but leaves the damaged file as it was.
  EXPECT_EQ(Read(store), "{oops");
  LoadAndShow();
  ASSERT_NE(Card(OverlayCard::Kind::Consent), nullptr);
  // 1.9 s is short of the 2 s answer delay, and the 0.2 s that follow pass it, so the card has to
  // close between the two checks.
  Step(1.9);
  EXPECT_NE(Card(OverlayCard::Kind::Consent), nullptr);
  Step(0.2);  // the headless viewer answers after answer_after
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(Card(OverlayCard::Kind::Consent), nullptr);
  EXPECT_NE(Read(store).find("\"consent\""), std::string::npos);
  EXPECT_EQ(Warnings(), 1);
}

}  // namespace
}  // namespace tw::test
