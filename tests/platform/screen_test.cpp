// The screen's shape: how tall the canvas is for a phone's or a window's
// shape, and what the anchors do with the extra height and the safe area.
#include <gtest/gtest.h>

#include <ostream>

#include "engine_fixture.h"
#include "platform/engine.h"

namespace tw {
namespace {

using test::QuietEngine;

struct Shape {
  const char* name;
  int w, h;
  float canvas;
};
// Lets a failing case print its name; without this operator googletest would show the struct's raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Shape& s) { return os << s.name; }

class CanvasHeight : public testing::TestWithParam<Shape> {};

// The canvas is 720 wide, so its height is 720 * h / w as a whole number, held between 1280 and
// 1680. 390x844 gives 1558, 400x1000 would give 1800 and is cut to 1680, and 540x800 would give
// 1067 and is raised to 1280. A size of 0x0 must give 1280 as well, without dividing by the zero
// width.
TEST_P(CanvasHeight, FollowsAPortraitShapeFrom9By16To9By21) {
  const Shape& s = GetParam();
  EXPECT_FLOAT_EQ(ScreenShape::HeightFor(s.w, s.h), s.canvas);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CanvasHeight,
    testing::Values(Shape{"Exactly9By16", 720, 1280, 1280}, Shape{"Phone360x800", 360, 800, 1600},
                    Shape{"Phone390x844", 390, 844, 1558}, Shape{"Phone412x915", 412, 915, 1599},
                    Shape{"Phone1080x2400", 1080, 2400, 1600},
                    Shape{"Exactly9By21", 900, 2100, 1680},
                    Shape{"TallerThan9By21KeepsBars", 400, 1000, 1680},
                    Shape{"DesktopWindowWiderThan9By16", 540, 800, 1280},
                    Shape{"Landscape", 1280, 720, 1280}, Shape{"NoSizeYet", 0, 0, 1280}),
    [](const testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

// A canvas with a top label, a bottom meter and a full-screen shade.
struct Anchored {
  QuietEngine e;
  GameObject* top = nullptr;
  GameObject* bottom = nullptr;
  UiImage* shade = nullptr;

  Anchored() {
    // Laid out for a canvas 1280 high with its origin in the middle, so the edges are at 640 and
    // -640: the label is 80 below the top, the meter 72 above the bottom.
    e.Build([&] {
      GameObject& canvas = e.Create("Canvas");
      canvas.AddComponent<Canvas>();
      top = &e.Create("Score", &canvas);
      top->GetTransform().SetLocalPosition({0, 560, 0});
      top->AddComponent<ScreenAnchor>(ScreenAnchor::Edge::Top);
      bottom = &e.Create("Meter", &canvas);
      bottom->GetTransform().SetLocalPosition({0, -568, 0});
      bottom->AddComponent<ScreenAnchor>(ScreenAnchor::Edge::Bottom);
      GameObject& dim = e.Create("Dim", &canvas);
      shade = &dim.AddComponent<UiImage>();
      shade->size = {720, 1280, 0};
      dim.AddComponent<ScreenAnchor>(ScreenAnchor::Edge::Cover);
    });
  }
  float Y(GameObject* go) const { return go->GetTransform().Position().y; }
};

TEST(ScreenAnchor, EdgesKeepTheirDistanceFromTheRealEdgesAndTheSafeArea) {
  Anchored a;
  EXPECT_FLOAT_EQ(a.Y(a.top), 560) << "9:16 changes nothing";
  // The edges move to 800 and -800, so 800 - 80 = 720 and -800 + 72 = -728. The shade grows by
  // 1600 / 1280 = 1.25 both ways, and 720 becomes 900.
  a.e.UI().SetScreen({1600, 0, 0});
  EXPECT_FLOAT_EQ(a.Y(a.top), 720);
  EXPECT_FLOAT_EQ(a.Y(a.bottom), -728);
  EXPECT_FLOAT_EQ(a.shade->size.x, 900);
  EXPECT_FLOAT_EQ(a.shade->size.y, 1600);
  // The insets come off the distances: 720 - 50 = 670 and -728 + 30 = -698.
  a.e.UI().SetScreen({1600, 50, 30});  // a notch and a home bar
  EXPECT_FLOAT_EQ(a.Y(a.top), 670);
  EXPECT_FLOAT_EQ(a.Y(a.bottom), -698);
  // Positions must be worked out from the original layout, not added to the last result, or they
  // would drift with each change of shape.
  a.e.UI().SetScreen({1280, 0, 0});
  EXPECT_FLOAT_EQ(a.Y(a.top), 560) << "back to 9:16, back where it was";
  EXPECT_FLOAT_EQ(a.Y(a.bottom), -568);
  EXPECT_FLOAT_EQ(a.shade->size.y, 1280);
}

TEST(ScreenAnchor, OneShownLaterOrMadeOnATallScreenTakesTheShapeThen) {
  Anchored a;
  a.top->SetActive(false);
  a.e.UI().SetScreen({1600, 0, 0});
  EXPECT_FLOAT_EQ(a.Y(a.top), 560) << "hidden: not moved yet";
  a.top->SetActive(true);
  EXPECT_FLOAT_EQ(a.Y(a.top), 720);
  // Hiding and showing must not add the shift of 160 again, which would put the label at 880.
  a.top->SetActive(false);
  a.top->SetActive(true);
  EXPECT_FLOAT_EQ(a.Y(a.top), 720) << "shown again: moved once";

  GameObject* late = nullptr;
  a.e.Build([&] {
    late = &a.e.Create("Late");
    // 500 is still meant for the 1280 canvas, 140 below its top, so on the tall screen it becomes
    // 800 - 140 = 660.
    late->GetTransform().SetLocalPosition({0, 500, 0});
    late->AddComponent<ScreenAnchor>(ScreenAnchor::Edge::Top);
  });
  EXPECT_FLOAT_EQ(a.Y(late), 660);
}

TEST(ScreenAnchor, TheCameraMapsTheTallerCanvasOntoTheSameWorldHeight) {
  QuietEngine e;
  Camera* cam = nullptr;
  e.Build([&] {
    GameObject& go = e.Create("Main Camera");
    go.SetTag("MainCamera");
    cam = &go.AddComponent<Camera>();
    cam->orthographicSize = 8;
  });
  // Half the canvas, 800, now spans the camera's half height of 8, so one world unit is 100 canvas
  // units instead of 640 / 8 = 80. At 500, x = 5 lies past the side edge at 360.
  e.UI().SetScreen({1600, 0, 0});
  EXPECT_FLOAT_EQ(cam->CanvasToWorld({0, 800, 0}).y, 8) << "the top edge is the view's top";
  EXPECT_FLOAT_EQ(cam->WorldToCanvas({5, 0, 0}).x, 500) << "drawn larger, trimmed at the sides";
}

}  // namespace
}  // namespace tw
