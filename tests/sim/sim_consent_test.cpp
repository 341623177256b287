/*
 * Plays the player's consent through the simulated services and checks the status, the card on
 * screen, the log and the record on disk. Each SimServices stands for one start of the game on the
 * fixture's engine, and the record at its consentStore path carries the answer from one start to
 * the next. The order is the game's: Update first, then LoadForm, then Show, with frames stepped
 * in between so that the callbacks can run.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/file_look.h"
#include "platform/prefs.h"
#include "platform/sdk/consent.h"
#include "sim_fixture.h"
#include "web_support.h"

namespace tw::test {
namespace {

// A file that cannot be opened reads as an empty string, so a missing record fails the caller's
// comparison.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Deletes the record before and after each test, so that an answer left by an earlier run cannot
// decide the status. The helpers note what the callbacks report in the members below, which a test
// that loops over cases has to reset itself.
class ConsentTest : public SimTest {
 protected:
  ConsentTest() { std::remove(store.c_str()); }
  ~ConsentTest() override { std::remove(store.c_str()); }

  // The game's flow: update (EEA), load, show while required.
  void Update(DebugGeography geo = DebugGeography::EEA) {
    ConsentRequestParameters request;
    request.DebugSettings.Geography = geo;
    request.DebugSettings.TestDeviceHashedIds = {"HASHED-DEVICE-7"};
    // Cleared on each call, or a second Update in the same test would go by the first one's
    // callback and not wait for its own.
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
    // A failed load brings no form; its error is already noted, and there is nothing to show.
    if (!form) return;
    // This callback comes when the form is closed or fails to show, so it is not waited for here:
    // the test presses a button or steps on to the sandbox's answer time.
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
  // Each entry starts with the step that failed, which is what ForcedErrors looks at.
  std::vector<std::string> errors;
};

TEST_F(ConsentTest, AnswerIsObtainedAndKeptAcrossStarts) {
  {
    // The block ends the first start of the game before the second begins, so the answer can reach
    // the second only through the file.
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
  // No form was shown in this start and a fresh status would be Required, so Obtained comes from
  // the record.
  EXPECT_EQ(e.Sdk().consent->Status(), ConsentStatus::Obtained);
  // The test device's id was part of both requests and must not turn up in the log of either
  // start.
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
  // The geography counts only when the device's own id is among those the request lists. In the
  // third case twinwalls-desktop is not listed, so EEA is ignored and the sandbox's not_required
  // stands; Disabled leaves the choice to the sandbox even on a listed device.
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
    // The fixture outlives the cases, so what the last one noted is cleared first.
    errors.clear();
    dismissed = false;
    Sandbox sb;
    sb.consent.error = c.error;
    SimServices sims(e, {.headless = true}, sb);
    Update();
    // As in the game, a failed update is not followed by a form.
    if (errors.empty()) LoadAndShow();
    Step(0.5);
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 matches only at the start, so this checks that the error came from the
    // expected step.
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
  // The record is read, and found damaged, as the services are built, before any Update.
  EXPECT_EQ(Warnings(), 1);
  Update();
  EXPECT_EQ(e.Sdk().consent->Status(), ConsentStatus::Required);
  // Asking for the status must not overwrite the damaged file; only an answer may.
  EXPECT_EQ(Read(store), "{oops");
  LoadAndShow();
  ASSERT_NE(Card(OverlayCard::Kind::Consent), nullptr);
  // With the frame in LoadAndShow this makes 115 frames, about 1.92 s, just short of the 2 s; the
  // 12 frames of the next step bring it to about 2.12 s.
  Step(1.9);
  EXPECT_NE(Card(OverlayCard::Kind::Consent), nullptr);
  Step(0.2);  // the headless viewer answers after answer_after
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(Card(OverlayCard::Kind::Consent), nullptr);
  EXPECT_NE(Read(store).find("\"consent\""), std::string::npos);
  EXPECT_EQ(Warnings(), 1);
}

// Whatever stands at the record's path and is no regular file is neither read nor written: one
// warning, the answer held in memory, and the thing itself unchanged. Should an open block after
// all, the alarm's signal ends the process.
TEST_F(ConsentTest, WhatIsNotARegularFileInTheRecordsPlaceIsRefusedAtOnceAndLeftAlone) {
  TW_SKIP_IN_WEB_BUILD("makes a named pipe, which node's file system cannot");
  namespace fs = std::filesystem;
  ::alarm(20);  // a FIFO opened for reading would wait for a writer for ever
  const fs::path victim = store + ".victim";
  struct Case {
    const char* what;
    std::function<std::string()> make;  // returns the record's path
    const char* kind;
  };
  const Case cases[] = {
      {"a named pipe",
       [&] {
         EXPECT_EQ(::mkfifo(store.c_str(), 0600), 0);
         return store;
       },
       "is a named pipe (FIFO), not a regular file"},
      {"a folder",
       [&] {
         fs::create_directory(store);
         return store;
       },
       "is a folder, not a regular file"},
      {"a link to another file",
       [&] {
         std::ofstream(victim) << "precious";
         fs::create_symlink(victim, store);
         return store;
       },
       "is a symbolic link, not a regular file"},
      {"an endless device", [] { return std::string("/dev/zero"); },
       "is a character device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The engine and its log are shared by the cases, so lines and warnings are counted from here.
    const size_t seen = e.Logger().Lines().size();
    const int warned = Warnings();
    const std::string record = c.make();
    const FileLook before(record), victimBefore(victim);
    Sandbox sb;
    sb.consent.answer = "consent";
    sb.consent.answerAfter = 0.5;
    {
      // The services are gone before the second look at the files, so a write made while closing
      // down would show as well.
      SimServices sims(e, {.consentStore = record, .headless = true}, sb);
      // Must stop the test on failure, since the next line reads the entry at index seen.
      ASSERT_EQ(e.Logger().Lines().size(), seen + 1);
      EXPECT_EQ(e.Logger().Lines()[seen], "[warning] consent: '" + record + "' " + c.kind +
                                              "; the answer is kept in memory only and not saved");
      Update();
      LoadAndShow();
      Step(1);
      EXPECT_TRUE(dismissed);
      EXPECT_EQ(e.Sdk().consent->Status(), ConsentStatus::Obtained) << "kept in memory";
      EXPECT_EQ(Warnings(), warned + 1) << "said once";
    }
    EXPECT_TRUE(FileLook(record) == before);
    EXPECT_TRUE(FileLook(victim) == victimBefore);
    std::error_code ec;
    // Removes what stands at the store's path, not record, which in the last case is /dev/zero. Of
    // a link only the link goes; the file behind it is removed next.
    fs::remove_all(store, ec);
    fs::remove(victim, ec);
    dismissed = false;
  }
  ::alarm(0);
}

// A writer that opened the store's name plus .tmp would follow the link and overwrite the file
// behind it. The save has to succeed without touching either.
TEST_F(ConsentTest, ALinkPlantedAtTheOldTemporaryNameIsLeftUntouched) {
  namespace fs = std::filesystem;
  const std::string victim = store + ".victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, store + ".tmp");
  Sandbox sb;
  sb.consent.answer = "refuse";
  sb.consent.answerAfter = 0.5;
  SimServices sims(e, {.consentStore = store, .headless = true}, sb);
  Update();
  LoadAndShow();
  Step(1);
  ASSERT_TRUE(dismissed);
  EXPECT_EQ(Read(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(store + ".tmp"));
  // symlink_status does not follow links, so this looks at the store itself.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store)));
  EXPECT_NE(Read(store).find("\"refuse\""), std::string::npos);
  EXPECT_EQ(fs::status(store).permissions(), fs::perms::owner_read | fs::perms::owner_write)
      << "private, as the store is";
  EXPECT_EQ(Warnings(), 0);
  // The fixture removes only the store; these two are the test's own.
  fs::remove(store + ".tmp");
  fs::remove(victim);
}

// One byte above the limit is enough to be refused. The record then counts as absent: a warning,
// and the sandbox's default status.
TEST_F(ConsentTest, ARecordLargerThanTheStoresLimitIsNotReadAndIsAskedAfresh) {
  std::ofstream(store) << "{";
  std::filesystem::resize_file(store, Prefs::kMaxFileBytes + 1);  // sparse: costs no disk
  SimServices sims(e, {.consentStore = store, .headless = true}, Sandbox{});
  EXPECT_EQ(Warnings(), 1);
  Update();
  EXPECT_EQ(e.Sdk().consent->Status(), ConsentStatus::Required);
}

}  // namespace
}  // namespace tw::test
