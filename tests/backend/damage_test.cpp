// Damage tracking: which rects of the screen a frame redraws, and that a
// frame redrawn only there is the frame drawn whole, pixel for pixel, in the
// real scenes as they move.
#include "backend/sdl/Damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/renderer_fixture.h"
#include "backend/sdl/Renderer.h"
#include "content/gameplay_fixture.h"
#include "game/screens/HomeController.h"

namespace tw::sdl {
namespace {

const SDL_Rect kScreen{0, 0, 720, 1280};

struct Draw {
  SDL_Rect bounds;
  uint64_t digest;
  bool exact = true;
  SDL_Rect opaque{};
};

struct DiffCase {
  const char* name;
  std::vector<Draw> before, after;
  std::vector<SDL_Rect> mustCover;     // every pixel of these is redrawn
  std::vector<SDL_Rect> mustNotTouch;  // no pixel of these is
};
void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

bool Covered(const std::vector<SDL_Rect>& rects, const SDL_Rect& want) {
  for (int y = want.y; y < want.y + want.h; ++y)
    for (int x = want.x; x < want.x + want.w; ++x) {
      const SDL_Point p{x, y};
      bool in = false;
      for (const SDL_Rect& r : rects) in = in || SDL_PointInRect(&p, &r);
      if (!in) return false;
    }
  return true;
}

class DamageDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DamageDiff, RedrawsWhatChangedAndNothingElse) {
  const DiffCase& c = GetParam();
  DamageTracker t;
  t.Begin();
  for (const Draw& d : c.before) t.Add(d.bounds, d.digest, d.exact, d.opaque);
  ASSERT_EQ(t.Diff(kScreen).size(), 1u);  // the first frame is drawn whole
  t.Begin();
  for (const Draw& d : c.after) t.Add(d.bounds, d.digest, d.exact, d.opaque);
  const std::vector<SDL_Rect> rects = t.Diff(kScreen);
  EXPECT_LE(rects.size(), DamageTracker::kMaxRects);
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_FALSE(SDL_HasIntersection(&rects[i], &rects[j])) << "rects " << i << " and " << j;
  for (const SDL_Rect& want : c.mustCover)
    EXPECT_TRUE(Covered(rects, want)) << want.x << "," << want.y << " " << want.w << "x" << want.h;
  for (const SDL_Rect& keep : c.mustNotTouch)
    for (const SDL_Rect& r : rects)
      EXPECT_FALSE(SDL_HasIntersection(&r, &keep))
          << "redraws " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  if (c.mustCover.empty()) {
    EXPECT_TRUE(rects.empty());
  }
}

const Draw kBack{{0, 0, 720, 1280}, 1};
const Draw kA{{100, 100, 50, 50}, 2}, kB{{400, 900, 60, 60}, 3}, kC{{300, 500, 40, 40}, 4};
const Draw kOverA{{120, 120, 50, 50}, 5};
const Draw kCard{{50, 50, 300, 300}, 10, true, {60, 60, 280, 280}};

INSTANTIATE_TEST_SUITE_P(
    Frames, DamageDiff,
    ::testing::Values(
        DiffCase{"Unchanged", {kBack, kA, kB}, {kBack, kA, kB}, {}, {}},
        DiffCase{"OneMoves",
                 {kBack, kA, kB},
                 {kBack, {{110, 100, 50, 50}, 2}, kB},
                 {{100, 100, 60, 50}},
                 {kB.bounds}},
        DiffCase{"TwoFarApartChange",
                 {kBack, kA, kC, kB},
                 {kBack, {kA.bounds, 9}, kC, {kB.bounds, 8}},
                 {kA.bounds, kB.bounds},
                 {kC.bounds}},
        DiffCase{"OneAppearsInTheMiddle", {kBack, kA, kB}, {kBack, kA, kC, kB}, {kC.bounds}, {}},
        DiffCase{"OneGoes", {kBack, kA, kC, kB}, {kBack, kA, kB}, {kC.bounds}, {kA.bounds}},
        // Same draws, other order: where they overlap the picture changes.
        DiffCase{"OverlappingSwapOrder",
                 {kBack, kA, kOverA, kB},
                 {kBack, kOverA, kA, kB},
                 {{120, 120, 30, 30}},
                 {kB.bounds}},
        // Moving behind a card changes nothing seen; in front of it, it does.
        DiffCase{"HiddenUnderALaterOpaqueDraw",
                 {kBack, kA, kCard, kB},
                 {kBack, {{110, 110, 50, 50}, 2}, kCard, kB},
                 {},
                 {}},
        DiffCase{"InFrontOfTheOpaqueDraw",
                 {kBack, kCard, kA, kB},
                 {kBack, kCard, {{110, 110, 50, 50}, 2}, kB},
                 {{100, 100, 60, 60}},
                 {kB.bounds}},
        DiffCase{"UnderACardThatChangesToo",
                 {kBack, kA, kCard},
                 {kBack, {{110, 110, 50, 50}, 2}, {kCard.bounds, 11, true, kCard.opaque}},
                 {kCard.bounds},
                 {kB.bounds}},
        // A stretched draw that a damaged rect touches is redrawn whole.
        DiffCase{"InexactTouchedIsHeldWhole",
                 {kBack, kA, {{130, 130, 200, 200}, 6, false}},
                 {kBack, {kA.bounds, 7}, {{130, 130, 200, 200}, 6, false}},
                 {{130, 130, 200, 200}, kA.bounds},
                 {kB.bounds}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamageTracker, ManyChangesComeOutAsFewDisjointRects) {
  DamageTracker t;
  auto frame = [&](uint64_t salt) {
    t.Begin();
    t.Add(kScreen, 1, true);
    for (int i = 0; i < 30; ++i)
      t.Add({(i * 97) % 680, (i * 211) % 1240, 30, 30}, salt + static_cast<uint64_t>(i), true);
    return t.Diff(kScreen);
  };
  frame(100);
  const std::vector<SDL_Rect> rects = frame(200);
  ASSERT_FALSE(rects.empty());
  EXPECT_LE(rects.size(), DamageTracker::kMaxRects);
  for (int i = 0; i < 30; ++i)
    EXPECT_TRUE(Covered(rects, {(i * 97) % 680, (i * 211) % 1240, 30, 30})) << i;
  t.Forget();
  t.Begin();
  const std::vector<SDL_Rect> all = t.Diff(kScreen);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(SDL_RectEquals(all.data(), &kScreen));
}

}  // namespace
}  // namespace tw::sdl

namespace tw {
namespace {

// Two renderers follow the same frames, one redrawing what changed, one
// everything; their pictures must not differ by a single unit.
struct Twins {
  std::unique_ptr<Renderer> tracked, whole;
  Image a, b;
  int partial = 0, unchanged = 0, frames = 0;

  Twins() {
    std::string error;
    tracked = Renderer::MakeOffscreen(&error);
    whole = Renderer::MakeOffscreen(&error);
    EXPECT_TRUE(tracked && whole) << error;
    if (whole) whole->TrackDamage(false);
  }

  ::testing::AssertionResult Same(Engine& e) {
    tracked->Draw(e);
    whole->Draw(e);
    ++frames;
    const auto& d = tracked->Damage();
    if (d.empty()) ++unchanged;
    if (!d.empty() && !(d.size() == 1 && d[0].w == 720 && d[0].h == 1280)) ++partial;
    std::string error;
    if (!tracked->ReadPixels(a, &error) || !whole->ReadPixels(b, &error))
      return ::testing::AssertionFailure() << error;
    for (size_t i = 0; i < a.rgba.size(); ++i)
      if (a.rgba[i] != b.rgba[i]) {
        const size_t px = i / 4;
        return ::testing::AssertionFailure()
               << "frame " << frames << ": pixel (" << px % 720 << ", " << px / 720
               << ") differs, channel " << i % 4 << ": " << int(a.rgba[i]) << " against "
               << int(b.rgba[i]);
      }
    return ::testing::AssertionSuccess();
  }
};

TEST(DamageTracking, AGameplayRunRedrawnInPartsIsTheRunRedrawnWhole) {
  test::GamePlay run(3, /*autoplay=*/true, /*pictures=*/true);
  Twins twins;
  for (int i = 0; i < 300; ++i) {
    run.Frame();
    ASSERT_TRUE(twins.Same(run.e));
  }
  // The backdrop's layers, alike from frame to frame, came as one picture.
  EXPECT_GT(twins.tracked->GetStats().stillFrames, 50);
}

// A backdrop that holds is laid as one picture, taken while an opaque band
// drawn later covers part of it: the rows under the band must be in it when
// the band has moved on. (A veil fading over everything makes every frame
// one drawn whole, as in play.)
TEST(DamageTracking, AStillBackdropIsLaidAsItWasDrawnWhereABandHidItWhenTaken) {
  Engine e(1);
  e.Logger().SetStdout(false);
  SpriteRenderer *band = nullptr, *veil = nullptr;
  e.Build([&] {
    GameObject& cam = e.Create("Main Camera");
    cam.AddComponent<Camera>().orthographicSize = 6.4f;
    e.Create("sky").AddComponent<SpriteRenderer>(
        test::Halves(720, 1280, test::kBlue, test::kYellow), -2);
    Image haze(400, 600);
    for (size_t i = 0; i < haze.rgba.size(); i += 4)
      haze.rgba[i] = 200, haze.rgba[i + 1] = 90, haze.rgba[i + 2] = 40,
      haze.rgba[i + 3] = static_cast<uint8_t>(i / 4 % 400 / 2);
    e.Create("haze").AddComponent<SpriteRenderer>(MakeSprite("haze", std::move(haze), 100), -1);
    band = &e.Create("band").AddComponent<SpriteRenderer>(test::Solid(720, 90, test::kGreen), 1);
    veil = &e.Create("veil").AddComponent<SpriteRenderer>(test::Solid(720, 1280, test::kRed), 2);
  });
  Twins twins;
  for (int i = 0; i < 60; ++i) {
    // Never four frames in one place: the band stays out of the still picture.
    band->GetTransform().SetPosition({0, 3 - 0.6f * static_cast<float>(i / 2 % 10), 0});
    veil->color = {1, 1, 1, 0.05f + 0.002f * static_cast<float>(i)};
    e.Frame(1.0 / 60);
    ASSERT_TRUE(twins.Same(e)) << "at frame " << i;
  }
  EXPECT_GT(twins.tracked->GetStats().stillFrames, 30);
  EXPECT_EQ(twins.tracked->GetStats().stillDraws, 3) << "the clear, the sky and the haze";
}

TEST(DamageTracking, TheHomeScreenAndAStillPanelRedrawLittleOrNothing) {
  Content content;
  content.art = &test::Art();
  Engine e(1);
  e.Logger().SetStdout(false);
  RegisterScenes(e, content);
  e.Scenes().LoadScene("2.Home");
  Twins twins;
  for (int i = 0; i < 150; ++i) {
    e.Frame(1.0 / 60);
    ASSERT_TRUE(twins.Same(e));
  }
  EXPECT_GT(twins.partial + twins.unchanged, 120) << "the home screen is redrawn whole";
  auto* home = e.FindObjectOfType<HomeController>();
  ASSERT_TRUE(home);
  home->OpenSetting();
  for (int i = 0; i < 150; ++i) {
    e.Frame(1.0 / 60);
    if (i == 60) twins.unchanged = 0;  // the panel has popped in and settled: 90 frames to go
    ASSERT_TRUE(twins.Same(e));
  }
  EXPECT_EQ(twins.unchanged, 90) << "the settings panel, once open and still, is drawn again";
}

}  // namespace
}  // namespace tw
