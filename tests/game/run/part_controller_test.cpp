/*
 * Checks when a track section leaps ahead of the camera. Each case builds a fresh engine with a
 * camera and one section at height 0, moves the camera by hand, runs single frames and reads the
 * section's height. A leap needs both conditions: the camera above the section, and a distance
 * over all three axes of more than 20.
 */
#include <gtest/gtest.h>

#include "game/run/PartController.h"

namespace tw {
namespace {

struct Track {
  Engine e;
  GameObject* camera = nullptr;
  GameObject* section = nullptr;
  Track() {
    e.Logger().SetStdout(false);
    e.Build([&] {
      camera = &e.Create("Main Camera");
      camera->AddComponent<Camera>();
      section = &e.Create("Part0");
      section->AddComponent<PartController>();
    });
  }
};

TEST(PartController, ASectionJumpsUpByThreeSectionsOnceTheCameraIsAboveAndMoreThan20Away) {
  struct Case {
    Vec3 camera;
    float sectionAfter;
  };
  const Case cases[] = {
      {{0, 17.3f, -10}, 0},                          // sqrt(17.3^2 + 10^2) is just below 20
      {{0, 17.4f, -10}, 40.2f},                      // just above
      {{0, 20.5f, 0}, 40.2f},                        // straight above
      {{0, 19.9f, 0}, 0},       {{0, -25, -10}, 0},  // far, but below the section
      {{15, 14, 0}, 40.2f},                          // sideways offsets count too
  };
  for (const Case& c : cases) {
    Track t;
    t.camera->GetTransform().SetPosition(c.camera);
    t.e.Frame(1 / 50.0);
    EXPECT_FLOAT_EQ(t.section->GetTransform().Position().y, c.sectionAfter)
        << c.camera.x << "," << c.camera.y << "," << c.camera.z;
  }
}

// The camera starts 90 above, so two leaps of 40.2 bring the section to 80.4, and the third frame
// must leave it there.
TEST(PartController, AFarBehindSectionJumpsOncePerFrameUntilItIsWithin20) {
  Track t;
  t.camera->GetTransform().SetPosition({0, 90, -10});
  t.e.Frame(1 / 50.0);
  EXPECT_FLOAT_EQ(t.section->GetTransform().Position().y, 40.2f);
  t.e.Frame(1 / 50.0);
  EXPECT_FLOAT_EQ(t.section->GetTransform().Position().y, 80.4f);
  t.e.Frame(1 / 50.0);
  EXPECT_FLOAT_EQ(t.section->GetTransform().Position().y,
                  80.4f);  // 9.6 below, 10 behind: under 14 away
}

}  // namespace
}  // namespace tw
