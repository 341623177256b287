// Trigger volumes: entry reported once per overlap to both sides, only
// enabled volumes on active objects taking part, and the circle query.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine.h"

namespace tw {
namespace {

using test::Journal;
using test::QuietEngine;
using test::Recorder;

constexpr double kStep = 0.02;  // one physics step a frame

// A player volume at the origin and a bird volume that tests move around.
struct TwoVolumes {
  // Members are destroyed in reverse order, so the engine goes first and its teardown hooks still
  // have a journal to write to.
  Journal j;
  QuietEngine e;
  GameObject *player = nullptr, *bird = nullptr;
  Recorder *onPlayer = nullptr, *onBird = nullptr;
  Collider2D *playerVolume = nullptr, *birdVolume = nullptr;

  // The bird starts 5 away and one frame is run, so every test begins with both objects started,
  // one physics step done and no entry reported. The journal still holds the hooks from that
  // setup.
  TwoVolumes() {
    e.Build([&] {
      player = &e.Create("Player");
      // Spans -0.5 to 0.5 along x. With the bird's radius of 0.5, the two overlap on the x axis
      // while the bird is less than 1 from the origin.
      playerVolume = &player->AddComponent<Collider2D>(Collider2D::Def{.size = {1, 2, 0}});
      onPlayer = &player->AddComponent<Recorder>(j, "Player");
      bird = &e.Create("Bird");
      bird->GetTransform().SetPosition({5, 0, 0});
      birdVolume = &bird->AddComponent<Collider2D>(
          Collider2D::Def{.shape = Collider2D::Shape::Circle, .radius = 0.5f});
      onBird = &bird->AddComponent<Recorder>(j, "Bird");
    });
    e.Frame(kStep);
  }
  // Only changes the position; the overlap is noticed in the next physics step, so a test must
  // call Steps or Frame afterwards.
  void MoveBirdTo(float x) { bird->GetTransform().SetPosition({x, 0, 0}); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) e.Frame(kStep);
  }
};

TEST(Triggers, AnEntryReachesBothObjectsOnceWhileTheyStayOverlapping) {
  TwoVolumes t;
  t.MoveBirdTo(0.9f);  // circle edge at 0.4, box edge at 0.5
  t.Steps(5);
  // Five steps of unbroken overlap still count as one entry on each side.
  EXPECT_EQ(t.onPlayer->triggers, 1);
  EXPECT_EQ(t.onBird->triggers, 1);
  ASSERT_EQ(t.onPlayer->touched.size(), 1u);
  EXPECT_EQ(t.onPlayer->touched[0], t.birdVolume);
  EXPECT_EQ(t.onBird->touched[0], t.playerVolume);
}

TEST(Triggers, SeparatingAndComingBackIsANewEntry) {
  TwoVolumes t;
  t.MoveBirdTo(0);
  t.Steps(2);
  // The circle's edge is at 1.01 - 0.5 = 0.51, just outside the box edge at 0.5. Moving to 0.99
  // puts it at 0.49, inside again.
  t.MoveBirdTo(1.01f);  // just apart
  t.Steps(2);
  EXPECT_EQ(t.onPlayer->triggers, 1);
  t.MoveBirdTo(0.99f);
  t.Steps(2);
  EXPECT_EQ(t.onPlayer->triggers, 2);
  EXPECT_EQ(t.onBird->triggers, 2);
}

TEST(Triggers, TheEntryIsReportedInThePhysicsStepAfterTheFixedUpdates) {
  TwoVolumes t;
  // The fixture's recorders don't log frame hooks, so this one writes its own line to mark where
  // the FixedUpdates fall.
  t.onPlayer->onFixed = [&] { t.j.push_back("Player.FixedUpdate"); };
  t.MoveBirdTo(0);
  t.j.clear();
  t.e.Frame(kStep);
  EXPECT_EQ(t.j, (Journal{"Player.FixedUpdate", "Player.OnTriggerEnter", "Bird.OnTriggerEnter"}));
}

struct LeftOutCase {
  const char* name;
  // The pair runs around the move onto the player, so the volumes already overlap when the second
  // one is called.
  std::function<void(TwoVolumes&)> leaveOut, bringBack;
};
void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class VolumesLeftOut : public ::testing::TestWithParam<LeftOutCase> {};

// An overlap that forms while a volume is left out must not be remembered as already reported. The
// bird doesn't move after coming back, and the entry still has to arrive, once.
TEST_P(VolumesLeftOut, TakeNoPartAndEnterWhenTheyComeBackWhileOverlapping) {
  TwoVolumes t;
  GetParam().leaveOut(t);
  t.MoveBirdTo(0);
  t.Steps(3);
  EXPECT_EQ(t.onPlayer->triggers, 0);
  EXPECT_EQ(t.onBird->triggers, 0);
  GetParam().bringBack(t);
  t.Steps(3);
  EXPECT_EQ(t.onPlayer->triggers, 1);
  EXPECT_EQ(t.onBird->triggers, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VolumesLeftOut,
    ::testing::Values(
        LeftOutCase{"ADisabledVolume", [](TwoVolumes& t) { t.birdVolume->SetEnabled(false); },
                    [](TwoVolumes& t) { t.birdVolume->SetEnabled(true); }},
        LeftOutCase{"AVolumeOnAnInactiveObject", [](TwoVolumes& t) { t.bird->SetActive(false); },
                    [](TwoVolumes& t) { t.bird->SetActive(true); }},
        LeftOutCase{"TimeScaleZero", [](TwoVolumes& t) { t.e.Time().SetTimeScale(0); },
                    [](TwoVolumes& t) { t.e.Time().SetTimeScale(1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Triggers, AVolumeOnAChildMovesWithItsParent) {
  TwoVolumes t;
  GameObject* shield = nullptr;
  t.e.Build([&] {
    auto& holder = t.e.Create("Holder");
    holder.GetTransform().SetPosition({-5, 0, 0});
    shield = &t.e.Create("Shield", &holder);
    // Puts the shield at -4 in world space, its box reaching from -4.5 to -3.5, well clear of the
    // player. Afterwards only the holder moves, so the entry depends on the volume following its
    // parent.
    shield->GetTransform().SetLocalPosition({1, 0, 0});
    shield->AddComponent<Collider2D>();
  });
  t.Steps(1);
  EXPECT_EQ(t.onPlayer->triggers, 0);
  shield->GetTransform().Parent()->SetPosition({-1.5f, 0, 0});  // shield box now spans -1..0
  t.Steps(1);
  EXPECT_EQ(t.onPlayer->triggers, 1);
}

TEST(Triggers, ADestroyedVolumeStopsTakingPart) {
  TwoVolumes t;
  t.MoveBirdTo(0);
  // The bird already overlaps the player and still takes part in the step of the coming frame,
  // which is why one entry is expected and not none.
  t.e.Destroy(*t.bird);
  t.Steps(3);  // the bird goes at the end of the first frame, after its step
  EXPECT_EQ(t.onPlayer->triggers, 1);
  std::vector<Collider2D*> hits;
  // Radius 3 would reach the bird at the origin too, so a single hit means that only the player's
  // volume is left.
  EXPECT_EQ(t.e.Physics2D().OverlapCircleAll({0, 0, 0}, 3, hits), 1);
}

TEST(OverlapCircleAll, FindsEnabledVolumesOnActiveObjectsThatMeetTheCircle) {
  QuietEngine e;
  Collider2D *nearBox = nullptr, *farBox = nullptr, *disabled = nullptr, *inactive = nullptr,
             *circle = nullptr, *corner = nullptr;
  e.Build([&] {
    auto make = [&](const char* name, Vec3 at, Collider2D::Def d) {
      auto& go = e.Create(name);
      go.GetTransform().SetPosition(at);
      return &go.AddComponent<Collider2D>(d);
    };
    nearBox = make("Near", {1.4f, 0, 0}, {});  // left edge at 0.9
    farBox = make("Far", {1.6f, 0, 0}, {});    // left edge at 1.1
    // This volume and the next lie right at the centre of the query, so only their disabled or
    // inactive state can keep them out.
    disabled = make("Disabled", {0, 0, 0}, {});
    inactive = make("Inactive", {0, 0, 0}, {});
    // Its centre is 1.5 away and the radii add up to 1.6, so it meets the query circle although
    // its centre lies outside.
    circle = make("Circle", {0, -1.5f, 0}, {.shape = Collider2D::Shape::Circle, .radius = 0.6f});
    // Each axis alone is within 1, so a test against the circle's bounding square would count this
    // box by mistake.
    corner = make("Corner", {1.3f, 1.3f, 0}, {});  // nearest corner 0.8,0.8: 1.13 away
  });
  disabled->SetEnabled(false);
  inactive->GetGameObject().SetActive(false);
  std::vector<Collider2D*> hits{farBox};  // cleared first
  EXPECT_EQ(e.Physics2D().OverlapCircleAll({0, 0, 0}, 1.0f, hits), 2);
  // The hits come in the order the volumes were created.
  EXPECT_EQ(hits, (std::vector<Collider2D*>{nearBox, circle}));
  // The count the hazards ask for sees the same volumes, less the one asking.
  EXPECT_EQ(e.Physics2D().CountOverlaps({0, 0, 0}, 1.0f), 2);
  EXPECT_EQ(e.Physics2D().CountOverlaps({0, 0, 0}, 1.0f, circle), 1);
  // Leaving out a volume that the circle doesn't reach must not lower the count.
  EXPECT_EQ(e.Physics2D().CountOverlaps({0, 0, 0}, 1.0f, farBox), 2);
  (void)corner;
}

}  // namespace
}  // namespace tw
