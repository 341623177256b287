// The off-screen renderer test fixture: small scenes drawn and read back.
// Camera at the origin with orthographicSize 6.4 unless a test says
// otherwise: 100 pixels per world unit, world (0, 0) at pixel (360, 640).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/sdl/Renderer.h"
#include "platform/engine.h"

namespace tw::test {

// Puts small scenes into an Engine, draws them with an off-screen Renderer and hands the pixels to
// the test. SetUp makes the renderer, the Add helpers create objects with their components, and
// Shot draws the engine's present state and reads it back. Solid and Halves paint opaque sprites
// that cover one screen pixel per picture pixel under the default camera, so edges can be worked
// out by hand; PixelIs then checks a single point.
struct Rgb {
  int r, g, b;
};

inline constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kWhite{255, 255, 255}, kBlack{0, 0, 0};

inline Rgb At(const Image& img, int x, int y) {
  const uint8_t* p = img.At(x, y);
  return {p[0], p[1], p[2]};
}

// The tolerance is inclusive and applies to each channel by itself: with 6, a red of 249 passes
// for 255 and 248 fails. Alpha is not compared. The returned AssertionResult lets EXPECT_TRUE
// print both colours.
inline ::testing::AssertionResult PixelIs(const Image& img, int x, int y, Rgb want,
                                          int tolerance = 6) {
  Rgb got = At(img, x, y);
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is rgb(" << got.r << ", " << got.g << ", " << got.b
         << "), expected rgb(" << want.r << ", " << want.g << ", " << want.b << ")";
}

inline Color ToColor(Rgb c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1}; }

inline SpriteRef Solid(int w, int h, Rgb c, float pivotX = 0.5f, float pivotY = 0.5f) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g),
      p[2] = static_cast<uint8_t>(c.b);
      p[3] = 255;
    }
  return MakeSprite("solid", std::move(img), 100, pivotX, pivotY);
}

// Left half `left`, right half `right`: shows which way round it was drawn.
inline SpriteRef Halves(int w, int h, Rgb left, Rgb right, float pivotX = 0.5f) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Integer division gives the spare column of an odd width to the right: w = 5 makes columns
      // 0 and 1 left, 2 to 4 right.
      Rgb c = x < w / 2 ? left : right;
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g),
      p[2] = static_cast<uint8_t>(c.b);
      p[3] = 255;
    }
  return MakeSprite("halves", std::move(img), 100, pivotX, 0.5f);
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
    std::string error;
    r = Renderer::MakeOffscreen(&error);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use r without
    // checking it.
    ASSERT_TRUE(r) << error;
  }

  Camera& AddCamera(Color clear, float orthographicSize = 6.4f, Vec3 at = {}) {
    GameObject& go = e.Create("Main Camera");
    go.GetTransform().SetPosition(at);
    Camera& cam = go.AddComponent<Camera>();
    cam.orthographicSize = orthographicSize;
    cam.clearColor = clear;
    return cam;
  }

  SpriteRenderer& AddSprite(SpriteRef s, Vec3 at = {}, int order = 0) {
    // The name has to be read here, before s is moved into the component below.
    GameObject& go = e.Create(s->name);
    go.GetTransform().SetPosition(at);
    return go.AddComponent<SpriteRenderer>(std::move(s), order);
  }

  GameObject& AddCanvas() {
    GameObject& go = e.Create("Canvas");
    go.AddComponent<Canvas>();
    return go;
  }

  // W must be a component with a size member. The position is relative to the parent.
  template <class W>
  W& AddWidget(GameObject& parent, Vec3 at, Vec3 size, const char* name = "Widget") {
    GameObject& go = e.Create(name, &parent);
    go.GetTransform().SetLocalPosition(at);
    W& w = go.AddComponent<W>();
    w.size = size;
    return w;
  }

  // The first frame draws sprites stretched; from the second on, still ones
  // come from copies made at the size they are drawn. Both must look right.
  std::vector<std::pair<std::string, Image>> Shots() {
    std::vector<std::pair<std::string, Image>> shots;
    shots.emplace_back("first frame", Shot());
    shots.emplace_back("second frame", Shot());
    return shots;
  }

  Image Shot() {
    r->Draw(e);
    Image img;
    std::string error;
    // ASSERT_TRUE needs a void function, so a failed read is recorded and the image is returned
    // all the same.
    EXPECT_TRUE(r->ReadPixels(img, &error)) << error;
    return img;
  }

  Engine e;
  std::unique_ptr<Renderer> r;
};

}  // namespace tw::test
