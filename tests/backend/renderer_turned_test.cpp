// Spinning pictures on the software path come from pictures SDL turned once
// per angle: they must give SDL's own turn, drawn each time, within one unit
// of every channel, at the angles the game's spinners pass (steps of 14.4
// and 4 degrees, give or take the rounding of a turning transform), tinted
// or not, opaque or with soft edges, at any fraction of a pixel. Mirrored
// pictures stretched as they are laid down must give SDL's mirrored stretch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "backend/renderer_fixture.h"
#include "web_support.h"

namespace tw::test {
namespace {

struct TurnCase {
  const char* name;
  float step;  // degrees between the angles tried
  int steps;
  float drift;  // added to every angle
  bool opaque;
  Color tint;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

// A disc with soft edges over a square, or the square alone (opaque).
SpriteRef Spinner(bool opaque) {
  Image img(48, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(40 + x * 4);
      p[1] = static_cast<uint8_t>(200 - y * 3);
      p[2] = static_cast<uint8_t>((x * y) & 0xFF);
      float d = std::hypot(x - 23.5f, y - 23.5f) / 24;
      p[3] = opaque ? 255 : static_cast<uint8_t>(d >= 1 ? 0 : d > 0.8f ? (1 - d) * 5 * 255 : 255);
    }
  return MakeSprite("spinner", std::move(img), 40);
}

class TurnedTest : public RendererTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnedTest, TheTurnedPictureIsSdlsTurnWithinOneUnit) {
  // The turned pictures are drawn by the desktop's software path, against its
  // SDL's x86 blitter; the page draws through WebGL and its SDL rounds otherwise.
  TW_SKIP_IN_WEB_BUILD("compares with the desktop SDL's x86 blitter");
  const TurnCase& c = GetParam();
  AddCamera(ToColor({30, 60, 90}));
  AddSprite(Halves(300, 300, kYellow, kBlue), {}, -1);  // something to blend over
  SpriteRenderer& s = AddSprite(Spinner(c.opaque), {0.123f, -0.377f, 0});
  s.color = c.tint;
  SpriteRenderer& still = AddSprite(Spinner(!c.opaque), {-1.6f, 1.05f, 0});
  std::string error;
  auto sdl = Renderer::MakeOffscreen(&error);
  ASSERT_TRUE(sdl) << error;
  sdl->TurnWithSdl(true);
  for (int k = 0; k < c.steps; ++k) {
    const float angle = c.step * static_cast<float>(k) + c.drift;
    s.GetTransform().SetLocalEulerAngles({0, 0, angle});
    still.GetTransform().SetLocalEulerAngles({0, 0, -angle});
    // A few frames at each angle: the copy is made once the size holds.
    Image ours, theirs;
    for (int f = 0; f < 14; ++f) {
      r->Draw(e);
      sdl->Draw(e);
    }
    ASSERT_TRUE(r->ReadPixels(ours, &error) && sdl->ReadPixels(theirs, &error)) << error;
    int worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < ours.rgba.size(); ++i) {
      const int d = std::abs(ours.rgba[i] - theirs.rgba[i]);
      if (d > worst) worst = d, at = i;
    }
    EXPECT_LE(worst, 1) << "at " << angle << " degrees, pixel (" << at / 4 % 720 << ", "
                        << at / 4 / 720 << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Angles, TurnedTest,
    ::testing::Values(TurnCase{"ShurikenSteps", 14.4f, 25, 0, false, Color::White()},
                      TurnCase{"ShurikenStepsDrifted", 14.4f, 25, 0.0031f, false, Color::White()},
                      TurnCase{"BombStepsTinted", 4, 90, 0, false, {1, 0.8f, 0.6f, 0.7f}},
                      TurnCase{"OpaqueLaidOver", 14.4f, 25, 0.002f, true, Color::White()},
                      TurnCase{"OpaqueTinted", 4, 90, 0, true, {0.5f, 1, 0.9f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A mirrored picture whose size changes every frame is stretched as it is
// laid down: SDL's own mirrored stretch, to the unit, whole or cut by the
// screen's edge, tinted or not.
struct MirrorCase {
  const char* name;
  Vec3 at;
  Color tint;
  bool flipX;  // mirrored by the renderer's flag, else by a negative scale
};
void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class MirroredTest : public RendererTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(MirroredTest, AMirroredPictureThatBreathesIsSdlsMirroredStretch) {
  TW_SKIP_IN_WEB_BUILD("compares with the desktop SDL's x86 blitter");
  const MirrorCase& c = GetParam();
  AddCamera(ToColor({30, 60, 90}));
  AddSprite(Halves(300, 300, kYellow, kBlue), {}, -1);
  SpriteRenderer& s = AddSprite(Spinner(false), c.at);
  s.color = c.tint;
  s.flipX = c.flipX;
  std::string error;
  auto sdl = Renderer::MakeOffscreen(&error);
  ASSERT_TRUE(sdl) << error;
  sdl->TurnWithSdl(true);
  for (int f = 0; f < 30; ++f) {
    const float grow = 1 + 0.037f * static_cast<float>(f);
    s.GetTransform().SetLocalScale({(c.flipX ? 1 : -1) * grow * 1.3f, grow, 1});
    r->Draw(e);
    sdl->Draw(e);
    Image ours, theirs;
    ASSERT_TRUE(r->ReadPixels(ours, &error) && sdl->ReadPixels(theirs, &error)) << error;
    for (size_t i = 0; i < ours.rgba.size(); ++i)
      ASSERT_EQ(ours.rgba[i], theirs.rgba[i])
          << "frame " << f << ", pixel (" << i / 4 % 720 << ", " << i / 4 / 720 << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MirroredTest,
    ::testing::Values(
        MirrorCase{"Flipped", {0.123f, -0.377f, 0}, Color::White(), true},
        MirrorCase{"ScaledBackTinted", {0.4f, 0.21f, 0}, {1, 0.8f, 0.6f, 0.7f}, false},
        MirrorCase{"OverTheLeftEdge", {-3.5f, 2.3f, 0}, Color::White(), true},
        MirrorCase{"OverTheRightEdgeFaded", {3.4f, -1.7f, 0}, {1, 1, 1, 0.4f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::test
