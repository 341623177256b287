// Animators: restarting on enable, events once per pass, triggers, speed,
// and tracks driving the object and its children in game time.
#include <gtest/gtest.h>

#include <map>

#include "engine_fixture.h"
#include "platform/engine.h"

namespace tw {
namespace {

using test::QuietEngine;

// Exact in binary floating point, so four frames add up to exactly 1 s and land on the events at
// 0.5 and 1 without rounding.
constexpr double kQuarter = 0.25;

// Counts the animation events that reach its object.
class EventCounter : public Behaviour {
 public:
  static std::span<const Operation> Operations() {
    // The clip events carry these names as strings, so a name here must match the one given in
    // EventClip or the event would not be counted.
    static const Operation kOperations[] = {
        {"AtStart", &EventCounter::AtStart},
        {"Middle", &EventCounter::Middle},
        {"AtEnd", &EventCounter::AtEnd},
    };
    return kOperations;
  }
  void AtStart() { ++calls["AtStart"]; }
  void Middle() { ++calls["Middle"]; }
  void AtEnd() { ++calls["AtEnd"]; }
  std::map<std::string, int> calls;
};

// A clip with neither tracks nor events, for tests that look only at states and time.
ClipPtr Clip(std::string name, float length, bool loop) {
  auto c = std::make_shared<AnimClip>();
  c->name = std::move(name);
  c->length = length;
  c->loop = loop;
  return c;
}

ClipPtr EventClip(bool loop) {
  auto c = std::make_shared<AnimClip>();
  c->name = loop ? "Beat" : "Once";
  c->length = 1;
  c->loop = loop;
  // One event sits on each boundary and one halfway. The last lies exactly at the clip's length,
  // where a frame can land on it or jump past it.
  c->Event(0, "AtStart").Event(0.5f, "Middle").Event(1, "AtEnd");
  return c;
}

struct Animated {
  QuietEngine e;
  GameObject* go = nullptr;
  Animator* anim = nullptr;
  EventCounter* events = nullptr;
  explicit Animated(std::vector<ClipPtr> states, std::vector<Animator::Transition> transitions = {},
                    bool enabled = true) {
    e.Build([&] {
      go = &e.Create("Ninja");
      // `enabled` is handed over at creation, so a disabled animator never gets an enabled moment
      // in which to start its state.
      anim = &go->AddComponent<Animator>(std::move(states), enabled);
      anim->transitions = std::move(transitions);
      events = &go->AddComponent<EventCounter>();
    });
  }
  void Frames(int n, double dt = kQuarter) {
    for (int i = 0; i < n; ++i) e.Frame(dt);
  }
  // Indexing adds a missing name with 0, so an event that never fired reads as 0 calls.
  int Calls(const std::string& op) { return events->calls[op]; }
};

TEST(Animator, EnablingItAgainRestartsTheDefaultStateFromTheBeginning) {
  // The first state in the list is the default one, here "Idle".
  Animated a({Clip("Idle", 1, true), Clip("Run", 1, true)});
  a.Frames(1);
  a.anim->Play("Run");
  a.Frames(1);
  // Without this the test could pass with an animator that had never left "Idle".
  ASSERT_EQ(a.anim->CurrentState(), "Run");
  a.anim->SetEnabled(false);
  a.Frames(1);
  a.anim->SetEnabled(true);
  // Read before another frame runs: the restart happens within SetEnabled itself.
  EXPECT_EQ(a.anim->CurrentState(), "Idle");
  EXPECT_FLOAT_EQ(a.anim->StateTime(), 0);
}

TEST(Animator, DeactivatingItsObjectResetsIt) {
  Animated a({Clip("Idle", 1, true), Clip("Run", 1, true)});
  a.anim->Play("Run");
  a.Frames(1);
  // Off and on again with no frame between them is enough to reset the state.
  a.go->SetActive(false);
  a.go->SetActive(true);
  EXPECT_EQ(a.anim->CurrentState(), "Idle");
  EXPECT_FLOAT_EQ(a.anim->StateTime(), 0);
}

TEST(Animator, OneMadeDisabledStaysStillUntilEnabledThenStartsItsDefaultState) {
  Animated a({Clip("Attack", 1, false)}, {}, /*enabled=*/false);
  EXPECT_FALSE(a.anim->Enabled());
  a.Frames(2);
  EXPECT_FLOAT_EQ(a.anim->StateTime(), 0);
  a.anim->SetEnabled(true);
  a.Frames(1);
  EXPECT_EQ(a.anim->CurrentState(), "Attack");
  // Only the one enabled frame counts; the two frames spent disabled added no time.
  EXPECT_FLOAT_EQ(a.anim->StateTime(), 0.25f);
}

TEST(Animator, ALoopingClipFiresEachEventOncePerPass) {
  Animated a({EventClip(true)});
  a.Frames(8);  // two passes of 1 s
  // Eight frames end exactly at 2 s, where a third pass would begin. Its start event has not fired
  // yet; the ninth frame brings it to 3.
  EXPECT_EQ(a.Calls("AtStart"), 2);
  EXPECT_EQ(a.Calls("Middle"), 2);
  a.Frames(1);
  EXPECT_EQ(a.Calls("AtStart"), 3);
}

TEST(Animator, AnAdvanceSpanningSeveralPassesFiresEachEventOncePerPass) {
  Animated a({EventClip(true)});
  // One frame advances 0.25 * 10 = 2.5 s. The start event is met at 0, 1 and 2 s, so 3 calls; the
  // middle one at 0.5 and 1.5 s, so 2. The one at 2.5 s, where the frame stops, is left for the
  // next advance.
  a.anim->speed = 10;
  a.Frames(1);  // 2.5 passes in one frame
  EXPECT_EQ(a.Calls("AtStart"), 3);
  EXPECT_EQ(a.Calls("Middle"), 2);
  EXPECT_NEAR(a.anim->StateTime(), 0.5f, 1e-5f);
}

struct OnceCase {
  const char* name;
  double frameLength;
};
void PrintTo(const OnceCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class ClipPlayedOnce : public ::testing::TestWithParam<OnceCase> {};

TEST_P(ClipPlayedOnce, FiresEveryEventOnceIncludingOneAtTheVeryEnd) {
  Animated a({EventClip(false)});
  // Runs for about 3 s, well beyond the 1 s clip, so a repeated event would show. With 0.3 s
  // frames the time goes from 0.9 to 1.2 and never equals 1, yet the end event must still fire.
  for (double t = 0; t < 3; t += GetParam().frameLength) a.e.Frame(GetParam().frameLength);
  EXPECT_EQ(a.Calls("AtStart"), 1);
  EXPECT_EQ(a.Calls("Middle"), 1);
  EXPECT_EQ(a.Calls("AtEnd"), 1);
  EXPECT_TRUE(a.anim->StateFinished());
  // Time stops at the clip's length, even when the last step overshot it.
  EXPECT_FLOAT_EQ(a.anim->StateTime(), 1);
}

// The last argument turns each case's name into part of the test name, so the names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(FrameLengths, ClipPlayedOnce,
                         ::testing::Values(OnceCase{"LandingExactlyOnTheEnd", 0.25},
                                           OnceCase{"OvershootingTheEnd", 0.3},
                                           OnceCase{"ShortFrames", 1 / 60.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, ATriggerTakesItsTransitionAndAClipEndTakesTheEndTransition) {
  // A transition lists the state it leaves, the trigger and the state it enters. The first entry
  // here is taken by SetTrigger, the second when the jump clip ends.
  Animated a({Clip("Idle", 1, true), Clip("Jump", 0.5f, false)},
             {{"Idle", "Jump", "Jump"}, {"Jump", "", "Idle"}});
  a.Frames(1);
  a.anim->SetTrigger("Jump");
  a.Frames(1);
  EXPECT_EQ(a.anim->CurrentState(), "Jump");
  a.Frames(2);  // 0.5 s: the jump ends
  EXPECT_EQ(a.anim->CurrentState(), "Idle");
}

TEST(Animator, ATriggerWithNoTransitionFromTheCurrentStateStaysSetUntilOneTakesIt) {
  Animated a({Clip("Idle", 1, true), Clip("Run", 1, true), Clip("Hit", 1, true)},
             {{"Run", "Hit", "Hit"}});
  a.anim->SetTrigger("Hit");
  a.Frames(3);
  // No transition leaves "Idle", so the trigger neither acts nor expires over three frames; it is
  // used on the first frame after "Run" begins.
  EXPECT_EQ(a.anim->CurrentState(), "Idle");
  a.anim->Play("Run");
  a.Frames(1);
  EXPECT_EQ(a.anim->CurrentState(), "Hit");
  a.anim->Play("Run");
  a.Frames(2);
  EXPECT_EQ(a.anim->CurrentState(), "Run");  // taken once, then gone
}

struct SpeedCase {
  const char* name;
  // The expected time is 0.25 * speed * timeScale, for example 0.25 * 1.75 * 1 = 0.4375 for
  // "Fast". A time scale of 0 gives 0 whatever the speed.
  float speed, timeScale, stateTime;  // after one frame of 0.25 s real time
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class PlaybackRates : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(PlaybackRates, MultiplyGameTime) {
  // At 10 s the clip is far longer than any advance in the table, so looping cannot wrap the time
  // being compared.
  Animated a({Clip("Fly", 10, true)});
  a.anim->speed = GetParam().speed;
  a.e.Time().SetTimeScale(GetParam().timeScale);
  a.Frames(1);
  EXPECT_FLOAT_EQ(a.anim->StateTime(), GetParam().stateTime);
}

INSTANTIATE_TEST_SUITE_P(Rates, PlaybackRates,
                         ::testing::Values(SpeedCase{"Normal", 1, 1, 0.25f},
                                           SpeedCase{"Fast", 1.75f, 1, 0.4375f},
                                           SpeedCase{"Boosted", 2, 1, 0.5f},
                                           SpeedCase{"SlowMotion", 1, 0.5f, 0.125f},
                                           SpeedCase{"Frozen", 2, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, TracksDriveTheObjectAndItsChildrenByPath) {
  auto clip = std::make_shared<AnimClip>();
  clip->name = "Throw";
  clip->length = 1;
  // Each key is a time and a value, with straight-line blending between keys: at 0.25 s the
  // position is 10 * 0.25 = 2.5, and the scale track below gives 1 + 2 * 0.25 = 1.5.
  clip->Track("", AnimProp::PosX, {{0, 0}, {1, 10}});
  // The path walks down by child names from the animator's object. A stepped track holds each
  // value until the next key, so the spike is still on at 0.25 s and goes off at 0.5 s.
  clip->Track("Arm/Spike", AnimProp::Active, {{0, 1}, {0.5f, 0}}, /*stepped=*/true);
  clip->Track("Arm", AnimProp::ScaleUniform, {{0, 1}, {1, 3}});
  QuietEngine e;
  GameObject *root = nullptr, *arm = nullptr, *spike = nullptr;
  e.Build([&] {
    root = &e.Create("SpikeNinja");
    arm = &e.Create("Arm", root);
    spike = &e.Create("Spike", arm);
    root->AddComponent<Animator>(std::vector<ClipPtr>{clip});
  });
  e.Frame(kQuarter);
  EXPECT_FLOAT_EQ(root->GetTransform().LocalPosition().x, 2.5f);
  EXPECT_TRUE(spike->ActiveSelf());
  EXPECT_FLOAT_EQ(arm->GetTransform().LocalScale().x, 1.5f);
  e.Frame(kQuarter);
  // The second frame lands exactly on the key at 0.5 s, which already applies.
  EXPECT_FALSE(spike->ActiveSelf());
  e.Frame(kQuarter);
  e.Frame(kQuarter);
  e.Frame(kQuarter);  // past the end: the last keys hold
  EXPECT_FLOAT_EQ(root->GetTransform().LocalPosition().x, 10);
  // Reads y where the earlier check read x, so both axes are seen to follow the uniform scale.
  EXPECT_FLOAT_EQ(arm->GetTransform().LocalScale().y, 3);
}

TEST(Animator, PlayingAStateThatDoesNotExistIsReported) {
  Animated a({Clip("Idle", 1, true)});
  // An unknown name changes nothing: the current state stays, and the error names both the object
  // and the missing state.
  a.anim->Play("Dance");
  EXPECT_EQ(a.anim->CurrentState(), "Idle");
  EXPECT_TRUE(a.e.Logger().Contains("[error] animator on \"Ninja\" has no state \"Dance\""));
}

}  // namespace
}  // namespace tw
