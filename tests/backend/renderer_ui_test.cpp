// The off-screen renderer draws widgets, text, screenshots and the stand-in
// services' cards; the tests read the picture back and look at pixels where
// things must (and must not) be.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "backend/Backend.h"
#include "backend/sdl/Renderer.h"
#include "platform/engine.h"
#include "renderer_fixture.h"

namespace tw {
namespace {

using namespace test;

// ---------------------------------------------------------------- UI

struct FillCase {
  const char* name;
  UiImage::Fill fill;
  // The meaning depends on the fill. In the cases below 0 is left, bottom or top for Horizontal,
  // Vertical and Radial360, and 1 is right, top or right.
  int origin;
  // The share of the rect that shows, from 0 for nothing to 1 for the whole.
  float amount;
  std::vector<std::pair<int, int>> filled, empty;  // offsets from the centre, in pixels (y down)
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class RendererFillTest : public RendererTest, public ::testing::WithParamInterface<FillCase> {};

// The widget is centred on pixel (360, 640) and 200 pixels each way, so it spans offsets -100 to
// 100. It has no sprite and no colour set, and its filled part is expected to be plain white on
// the black clear colour.
TEST_P(RendererFillTest, AFilledImageCoversOnlyItsShare) {
  const FillCase& c = GetParam();
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    UiImage& im = AddWidget<UiImage>(AddCanvas(), {}, {200, 200, 0});
    im.fill = c.fill;
    im.fillOrigin = c.origin;
    im.SetFillAmount(c.amount);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    for (auto [dx, dy] : c.filled)
      EXPECT_TRUE(PixelIs(img, 360 + dx, 640 + dy, kWhite)) << dx << "," << dy;
    for (auto [dx, dy] : c.empty)
      EXPECT_TRUE(PixelIs(img, 360 + dx, 640 + dy, kBlack)) << dx << "," << dy;
  }
}

// The offsets keep clear of the cut. A quarter from the right fills offsets 50 to 100, so 60 is
// white and 40 black; 0.3 from the top fills -100 to -40, so -45 is white and -20 black. Radial
// fills run clockwise: a quarter from the top is the upper right square, and a half from the right
// is the lower half. The names become part of the test names, so they may hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RendererFillTest,
                         ::testing::Values(FillCase{"HorizontalFromTheLeft",
                                                    UiImage::Fill::Horizontal,
                                                    0,
                                                    0.5f,
                                                    {{-90, 0}, {-10, 50}},
                                                    {{10, 0}, {90, -50}}},
                                           FillCase{"HorizontalFromTheRight",
                                                    UiImage::Fill::Horizontal,
                                                    1,
                                                    0.25f,
                                                    {{60, 0}, {90, 80}},
                                                    {{40, 0}, {-60, 0}}},
                                           FillCase{"VerticalFromTheBottom",
                                                    UiImage::Fill::Vertical,
                                                    0,
                                                    0.5f,
                                                    {{0, 10}, {-90, 90}},
                                                    {{0, -10}, {50, -90}}},
                                           FillCase{"VerticalFromTheTop",
                                                    UiImage::Fill::Vertical,
                                                    1,
                                                    0.3f,
                                                    {{0, -90}, {50, -45}},
                                                    {{0, -20}, {0, 50}}},
                                           FillCase{"RadialQuarterFromTheTop",
                                                    UiImage::Fill::Radial360,
                                                    0,
                                                    0.25f,
                                                    {{50, -50}, {90, -90}},
                                                    {{-50, -50}, {50, 50}, {-50, 50}}},
                                           FillCase{"RadialThreeQuarters",
                                                    UiImage::Fill::Radial360,
                                                    0,
                                                    0.75f,
                                                    {{50, -50}, {50, 50}, {-50, 50}},
                                                    {{-50, -50}}},
                                           FillCase{"RadialHalfFromTheRight",
                                                    UiImage::Fill::Radial360,
                                                    1,
                                                    0.5f,
                                                    {{-50, 50}, {50, 50}},
                                                    {{-50, -50}, {50, -50}}},
                                           FillCase{"EmptyShowsNothing",
                                                    UiImage::Fill::Horizontal,
                                                    0,
                                                    0.0f,
                                                    {},
                                                    {{-90, 0}, {0, 0}, {90, 0}}},
                                           FillCase{"FullIsTheWholeRect",
                                                    UiImage::Fill::Radial360,
                                                    0,
                                                    1.0f,
                                                    {{-95, -95}, {95, 95}, {0, 0}},
                                                    {{0, 105}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, AHorizontalFillCutsTheSpriteInsteadOfSqueezingIt) {
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    UiImage& im = AddWidget<UiImage>(AddCanvas(), {}, {200, 100, 0});
    // The colours meet in the middle of the rect, at x = 360, which is also where a half fill
    // ends. A cut picture therefore shows red alone, while a squeezed one would turn green from x
    // = 310 on.
    im.sprite = Halves(64, 16, kRed, kGreen);
    im.fill = UiImage::Fill::Horizontal;
    im.SetFillAmount(0.5f);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 360 - 90, 640, kRed));
    EXPECT_TRUE(PixelIs(img, 360 - 12, 640, kRed, 12));  // a squeezed picture would be green here
    EXPECT_TRUE(PixelIs(img, 360 + 20, 640, kBlack));
  }
}

TEST_F(RendererTest, AnImageWithASpriteStretchesItOverItsRectWithTheTint) {
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    // Widget y points up and pixel y down, so (100, 200) puts the centre at pixel (460, 440) and
    // the rect at 360..560 by 390..490. The last probe, at y = 500, lies just below it.
    UiImage& im = AddWidget<UiImage>(AddCanvas(), {100, 200, 0}, {200, 100, 0});
    im.sprite = Halves(8, 8, kWhite, kGreen);
    im.color = {1, 0, 0, 1};
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 460 - 80, 440, kRed));    // white tinted red
    EXPECT_TRUE(PixelIs(img, 460 + 80, 440, kBlack));  // green tinted red
    EXPECT_TRUE(PixelIs(img, 460, 440 + 60, kBlack));
  }
}

TEST_F(RendererTest, UiDrawsOverTheWorldAndLaterWidgetsOverEarlierOnes) {
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    // The high sorting order is there to show that it counts among world sprites and does not lift
    // one above the interface.
    AddSprite(Solid(300, 300, kRed), {}, 100);
    GameObject& canvas = AddCanvas();
    AddWidget<UiImage>(canvas, {}, {100, 100, 0}).color = ToColor(kGreen);
    // The blue square covers x 360..410, the right half of the green one at 310..410. The probes
    // at 330, 390 and 460 thus meet green, blue and the red sprite in turn.
    AddWidget<UiImage>(canvas, {25, 0, 0}, {50, 50, 0}).color = ToColor(kBlue);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 360 - 30, 640, kGreen));
    EXPECT_TRUE(PixelIs(img, 360 + 30, 640, kBlue));
    EXPECT_TRUE(PixelIs(img, 360 + 100, 640, kRed));
  }
}

TEST_F(RendererTest, AButtonsOwnImageDarkensWhilePressedAndGreysWhenNotInteractable) {
  UiImage *pressed = nullptr, *idle = nullptr, *off = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    GameObject& canvas = AddCanvas();
    // Each slot is the address of one of the pointers above, so the loop can hand its widget out
    // to the lines after it.
    for (auto [x, slot] :
         {std::pair{-200.0f, &pressed}, std::pair{0.0f, &idle}, std::pair{200.0f, &off}}) {
      UiImage& im = AddWidget<UiImage>(canvas, {x, 0, 0}, {120, 120, 0});
      im.color = {1, 0.5f, 0, 1};
      // The button takes the image's size, so that a press anywhere on the picture falls within
      // the button too.
      im.GetGameObject().AddComponent<Button>().size = im.size;
      *slot = &im;
    }
    off->GetGameObject().GetComponent<Button>()->interactable = false;
  });
  InputEvent down{};
  down.kind = InputEvent::Kind::PointerDown;
  // The event uses the same coordinates as the widgets. The braces above zeroed y, so the press
  // lands on the centre of the left button.
  down.x = -200;
  e.Input().Push(down);
  e.Frame(1 / 60.0);
  // Checked first because the colour checks mean nothing if the press never arrived. No release is
  // sent and Shots() runs no engine frame, so the button stays pressed in both pictures.
  ASSERT_TRUE(pressed->GetGameObject().GetComponent<Button>()->Pressed());
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    Rgb normal = At(img, 360, 640), dark = At(img, 160, 640), grey = At(img, 560, 640);
    EXPECT_TRUE(PixelIs(img, 360, 640, {255, 128, 0}, 3));
    EXPECT_LT(dark.r, normal.r - 40);
    EXPECT_GT(dark.r, 100);
    // Red minus blue measures how much colour is left: about 255 for the idle button, so the grey
    // one must stay below about 127. Its red must also stay below about 147.
    EXPECT_LT(grey.r - grey.b, (normal.r - normal.b) / 2);  // most of the colour is gone
    EXPECT_LT(grey.r, normal.r / 2 + 20);                   // and it is dimmer
  }
}

TEST_F(RendererTest, AScrollViewClipsItsContentToItsOwnRect) {
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    GameObject& canvas = AddCanvas();
    ScrollRect& view = AddWidget<ScrollRect>(canvas, {}, {200, 200, 0}, "View");
    // The content is 600 wide in a view of 200, so unclipped it would reach from x = 60 to 660.
    // Clipped, it ends at 260 and 460, between the probes at 450 and 470.
    UiImage& content = AddWidget<UiImage>(view.GetGameObject(), {}, {600, 100, 0}, "Content");
    view.content = &content.GetGameObject();
    // Made after the view, so it is drawn after it: a clip left in force would cut this bar, which
    // the probe at x = 610 would show.
    AddWidget<UiImage>(canvas, {0, -200, 0}, {600, 50, 0}, "Outside").color = ToColor(kGreen);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 360 + 90, 640, kWhite));
    EXPECT_TRUE(PixelIs(img, 360 + 110, 640, kBlack));
    EXPECT_TRUE(PixelIs(img, 360 - 150, 640, kBlack));
    EXPECT_TRUE(PixelIs(img, 360 + 250, 840, kGreen));  // a sibling after the view is not clipped
  }
}

TEST_F(RendererTest, AScrollbarDrawsItsHandleAtItsValue) {
  Scrollbar* bar = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    bar = &AddWidget<Scrollbar>(AddCanvas(), {}, {400, 40, 0});
    bar->handleSize = 0.25f;
    // The bar spans x 160 to 560. At value 1 the handle has to cover the probe at 540, 20 pixels
    // from the right end, and leave the one at 180 to the darker track.
    bar->SetValue(1);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_GT(At(img, 360 + 180, 640).r, 200);  // handle at the right end
    EXPECT_LT(At(img, 360 - 180, 640).r, 100);  // track only
  }
}

// Bright pixels in a box, and the mean x of them.
struct Ink {
  int count = 0;
  double meanX = 0;
};
// The box is half open: x1 and y1 are left out, so neighbouring boxes share no pixel. Bright means
// red above 128, which suits light text on a dark ground.
Ink InkIn(const Image& img, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (img.At(x, y)[0] > 128) {
        ++ink.count;
        // Holds the sum of the x values until the division below. An empty box skips that division
        // and keeps a mean of 0.
        ink.meanX += x;
      }
  if (ink.count) ink.meanX /= ink.count;
  return ink;
}

struct AlignCase {
  const char* name;
  Text::Align align;
  // Given in picture pixels, not relative to the rect.
  double minX, maxX;  // where the ink's mean x must fall
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class RendererTextTest : public RendererTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(RendererTextTest, ALabelIsDrawnInsideItsRectWithItsAlignment) {
  const AlignCase& c = GetParam();
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    Text& t = AddWidget<Text>(AddCanvas(), {}, {500, 120, 0}, "Score");
    t.SetText("HI");
    t.fontSize = 80;
    t.align = c.align;
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    // This is the label's rect: 500 by 120 around (360, 640).
    Ink inside = InkIn(img, 110, 580, 610, 700);
    // Makes sure there is enough ink for the mean to say something; an empty label would have a
    // mean of 0.
    EXPECT_GT(inside.count, 1000);
    EXPECT_GE(inside.meanX, c.minX);
    EXPECT_LE(inside.meanX, c.maxX);
    // Looks above and below the rect, with five pixels to spare for soft letter edges.
    EXPECT_EQ(InkIn(img, 0, 0, 720, 575).count + InkIn(img, 0, 705, 720, 1280).count, 0);
    // Holds after the second frame as well, so the figure is for one draw and not a running total.
    EXPECT_EQ(r->GetStats().labels, 1);
  }
}

// The rect runs from 110 to 610. Left and right ink must keep within 90 pixels of its own edge,
// centred ink within 15 of x = 360.
INSTANTIATE_TEST_SUITE_P(Cases, RendererTextTest,
                         ::testing::Values(AlignCase{"Left", Text::Align::Left, 110, 200},
                                           AlignCase{"Center", Text::Align::Center, 345, 375},
                                           AlignCase{"Right", Text::Align::Right, 520, 610}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OverflowCase {
  const char* name;
  // The width stays at 300, so the height alone decides: 200 has room for several lines of size
  // 40, 50 does not have room for two.
  float rectHeight;
  bool wraps;  // else it shrinks onto one line
};
void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }

class RendererOverflowTest : public RendererTest,
                             public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(RendererOverflowTest, ALabelTooWideForItsRectWrapsWhenTheLinesFitElseShrinks) {
  const OverflowCase& c = GetParam();
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    Text& t = AddWidget<Text>(AddCanvas(), {}, {300, c.rectHeight, 0});
    t.fontSize = 40;
    t.SetText("Tap to leap to the other wall");
  });
  Image img = Shot();
  // The rect spans x 210 to 510; two pixels on either side are allowed for soft edges. Both ways
  // of fitting must keep to this width.
  EXPECT_EQ(InkIn(img, 0, 0, 208, 1280).count + InkIn(img, 512, 0, 720, 1280).count, 0);
  // Rows with ink: about one line of 40-pixel letters, or two or more.
  int rows = 0;
  // The comparison adds 1 for a row with ink, however many bright pixels it has, so gaps between
  // lines are not counted.
  for (int y = 0; y < 1280; ++y) rows += InkIn(img, 210, y, 510, y + 1).count > 0;
  if (c.wraps) {
    EXPECT_GT(rows, 60);
  } else {
    EXPECT_LT(rows, 40);
    // A lower bound too, so that a label that vanished or shrank to a sliver does not pass as
    // fitted.
    EXPECT_GT(rows, 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RendererOverflowTest,
                         ::testing::Values(OverflowCase{"TallRectWraps", 200, true},
                                           OverflowCase{"ShortRectShrinks", 50, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, ALabelIsRedrawnOnlyWhenItsTextChangesAndForgottenWithItsObject) {
  Text* t = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    t = &AddWidget<Text>(AddCanvas(), {}, {400, 100, 0});
    t->SetText("12");
  });
  r->Draw(e);
  r->Draw(e);
  // Two draws of the same text make one texture: the second is served from the cache.
  EXPECT_EQ(r->GetStats().textTextures, 1);
  t->SetText("13");
  r->Draw(e);
  // Setting the same string again must not count as a change, so the total below is 2 and not 3.
  t->SetText("13");
  r->Draw(e);
  EXPECT_EQ(r->GetStats().textTextures, 2);
  EXPECT_EQ(r->GetStats().cachedLabels, 1);
  e.Destroy(t->GetGameObject());
  e.Frame(1 / 60.0);
  r->Draw(e);
  // The cache is looked at after an engine frame and another draw have followed the Destroy. It
  // falls to 0 while textTextures stays at 2, since the latter counts textures made and not those
  // held.
  EXPECT_EQ(r->GetStats().cachedLabels, 0);
  EXPECT_EQ(r->GetStats().textTextures, 2);
}

TEST_F(RendererTest, AFocusedInputFieldBlinksItsCaretInUnscaledTime) {
  InputField* field = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kWhite));
    field = &AddWidget<InputField>(AddCanvas(), {}, {300, 80, 0});
  });
  e.UI().SetSelected(&field->GetGameObject());
  // With scaled time stopped, a caret driven by it would never blink; the waits below must still
  // move it.
  e.Time().SetTimeScale(0);
  // The caret sits just right of the padding: x = 210 + 14 + 2.
  auto caretShows = [&] { return At(Shot(), 227, 640).r < 100; };
  auto wait = [&](double seconds) {  // in frames below the engine's cap on one frame
    // Splits a wait into steps of at most 0.25 seconds: 0.5 becomes two frames, 0.1 a single one.
    // The small bound keeps a rounding remainder from adding another frame.
    for (; seconds > 1e-9; seconds -= 0.25) e.Frame(std::min(seconds, 0.25));
  };
  wait(0.1);
  EXPECT_TRUE(caretShows());
  // The looks fall at 0.1, 0.6 and 1.1 seconds in all, which fits a caret shown for one half
  // second and hidden for the next.
  wait(0.5);
  EXPECT_FALSE(caretShows());
  wait(0.5);
  EXPECT_TRUE(caretShows());
  e.UI().SetSelected(nullptr);
  // No time has passed since the caret was last seen, so its absence comes from the lost selection
  // and not from the blink.
  EXPECT_FALSE(caretShows());
}

TEST_F(RendererTest, AnInputFieldShowsItsPlaceholderUntilTextIsTyped) {
  InputField* field = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kWhite));
    field = &AddWidget<InputField>(AddCanvas(), {}, {400, 80, 0});
    field->placeholder = "Your name";
  });
  auto darkInk = [&] {
    Image img = Shot();
    int n = 0;
    // The bounds are the field's own rect, 400 by 80 around (360, 640). Red below 80 counts as
    // dark, which takes in typed text but not the paler placeholder.
    for (int y = 600; y < 680; ++y)
      for (int x = 160; x < 560; ++x) n += img.At(x, y)[0] < 80;
    return n;
  };
  int placeholder = darkInk();  // grey: drawn, but not dark
  field->SetText("Ada Lovelace");
  int typed = darkInk();
  EXPECT_EQ(placeholder, 0);
  EXPECT_GT(typed, 300);
  // One label after typing means that the text replaced the placeholder instead of being drawn
  // along with it.
  EXPECT_EQ(r->GetStats().labels, 1);
}

// ---------------------------------------------------------------- screenshots

std::string TempPng(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("tw_renderer_") + name + ".png"))
      .string();
}

TEST_F(RendererTest, AScreenshotIsAPngOfTheWholeCanvas) {
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(Solid(100, 100, kRed));
  });
  const std::string file = TempPng("shot");
  // The hook is made from the engine alone; the fixture's own renderer r is not handed to it.
  ScreenshotHook shoot = MakeOffscreenScreenshot(e);
  ASSERT_TRUE(shoot);
  std::string error;
  ASSERT_TRUE(shoot(file, &error)) << error;

  png_image png{};
  // libpng's simplified API wants a zeroed struct with the version set before reading begins.
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, file.c_str())) << png.message;
  // Set between begin and finish: begin has filled in the file's size and format, and finish
  // converts to the format asked for here. Four bytes a pixel is what the Image buffer holds.
  png.format = PNG_FORMAT_RGBA;
  Image back(static_cast<int>(png.width), static_cast<int>(png.height));
  // A row stride of 0 means tightly packed rows, and the null background is allowed because the
  // alpha channel is kept.
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, back.rgba.data(), 0, nullptr)) << png.message;
  std::remove(file.c_str());
  EXPECT_EQ(back.width, 720);
  EXPECT_EQ(back.height, 1280);
  // No tolerance is needed: PNG is lossless and the sprite is drawn at its own size.
  EXPECT_TRUE(PixelIs(back, 360, 640, kRed, 0));
  EXPECT_TRUE(PixelIs(back, 10, 10, kBlue, 0));
  EXPECT_EQ(back.At(10, 10)[3], 255);
}

TEST_F(RendererTest, AScreenshotThatCannotBeWrittenSaysWhy) {
  e.Build([&] { AddCamera(ToColor(kBlue)); });
  std::string error;
  // The folder does not exist, so the file cannot be opened. The failure has to come back as false
  // with a message.
  EXPECT_FALSE(Screenshot(e, "/nonexistent-folder/shot.png", &error));
  EXPECT_FALSE(error.empty());
}

// ---------------------------------------------------------------- overlay cards

// Cards as the stand-in SDKs put them up. With TW_CARD_SHOTS=DIR the pictures
// are also saved there, to look at.
OverlayCard AdvertCard() {
  OverlayCard c;
  c.kind = OverlayCard::Kind::Advert;
  c.network = "AdMob";
  c.format = "rewarded";
  c.title = "Sky Harbour";
  c.body = "Build the floating city of your dreams.\nFree to play.";
  c.corner = "Reward in 3";
  c.progress = 0.4f;
  // In bytes this is about (242, 115, 38), the colour the last test looks for on the Install
  // button.
  c.accent = {0.95f, 0.45f, 0.15f, 1};
  OverlayButton close;
  close.name = "AdClose";
  close.label = "Close";
  // Centres are measured from the middle of the canvas with y up, so -470 is pixel row 640 + 470 =
  // 1110.
  close.centre = {0, -470, 0};
  close.size = {260, 84, 0};
  // Disabled on purpose: the last test compares this button's grey with the accent on Install.
  close.enabled = false;
  OverlayButton install;
  install.name = "AdInstall";
  install.label = "Install";
  install.centre = {0, -360, 0};
  install.size = {360, 96, 0};
  c.buttons = {install, close};
  return c;
}

OverlayCard ConsentCard() {
  OverlayCard c;
  c.kind = OverlayCard::Kind::Consent;
  c.title = "Your privacy";
  c.body =
      "We and our partners use your data to show adverts that suit you. You can change "
      "your mind at any time in the settings.";
  OverlayButton yes, no;
  yes.name = "ConsentYes";
  yes.label = "Consent";
  yes.centre = {0, -150, 0};
  yes.size = {440, 88, 0};
  no.name = "ConsentNo";
  no.label = "Do not consent";
  no.centre = {0, -260, 0};
  no.size = {440, 88, 0};
  no.enabled = true;
  c.buttons = {yes, no};
  return c;
}

OverlayCard BannerCard() {
  OverlayCard c;
  c.kind = OverlayCard::Kind::Banner;
  c.network = "Unity";
  c.format = "banner";
  c.title = "Tiny Tycoon: tap to play";
  c.accent = {0.2f, 0.7f, 0.4f, 1};
  return c;
}

void MaybeSave(const char* name, const Image& img) {
  const char* dir = std::getenv("TW_CARD_SHOTS");
  // Without the variable nothing is written. With it, a picture that cannot be saved fails the
  // test.
  if (!dir) return;
  std::string error;
  EXPECT_TRUE(WritePng(std::string(dir) + "/" + name, img, &error)) << error;
}

// Counts the rows from fromRow up to but not including toRow in which a sampled pixel differs. It
// samples each eighth column and compares red, green and blue exactly, so a narrower change can be
// missed. Image b must be at least as large as a.
int DifferingRows(const Image& a, const Image& b, int fromRow, int toRow) {
  int rows = 0;
  for (int y = fromRow; y < toRow; ++y)
    for (int x = 0; x < a.width; x += 8)
      if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) {
        ++rows;
        // One difference settles the row, so it is counted once.
        break;
      }
  return rows;
}

TEST_F(RendererTest, AFullScreenCardChangesThePictureEverywhere) {
  e.Build([&] { AddCamera(ToColor(kGreen)); });
  Image before = Shot();
  for (const OverlayCard& card : {AdvertCard(), ConsentCard()}) {
    SCOPED_TRACE(OverlayCard::KindName(card.kind));
    int id = e.Overlays().Show(card);
    Image after = Shot();
    MaybeSave(card.kind == OverlayCard::Kind::Advert ? "card_advert.png" : "card_consent.png",
              after);
    // A grid of 18 by 32 points. At each, at least one channel must have moved by more than 2 from
    // the picture without a card.
    for (int y = 0; y < 1280; y += 40)
      for (int x = 0; x < 720; x += 40)
        ASSERT_FALSE(PixelIs(after, x, y, At(before, x, y), 2))
            << "unchanged at " << x << ", " << y;
    // Closed before the next round, so that the second card is compared by itself and not on top
    // of the first.
    e.Overlays().Close(id);
  }
  EXPECT_EQ(e.Logger().ErrorCount(), 0);
}

TEST_F(RendererTest, TheBannerCoversOnlyTheBottomStrip) {
  e.Build([&] { AddCamera(ToColor(kBlue)); });
  Image before = Shot();
  e.Overlays().Show(BannerCard());
  Image after = Shot();
  MaybeSave("card_banner.png", after);
  const int strip = static_cast<int>(OverlayCard::kBannerHeight);
  EXPECT_EQ(DifferingRows(before, after, 0, 1280 - strip), 0);
  // Each row of the strip must differ, so the count equals its height; together with the 0 above
  // this pins the banner's upper edge to the exact row.
  EXPECT_EQ(DifferingRows(before, after, 1280 - strip, 1280), strip);
}

TEST_F(RendererTest, ADisabledCardButtonIsGreyedAndAnEnabledOneShowsTheAccent) {
  e.Build([&] { AddCamera(ToColor(kBlack)); });
  e.Overlays().Show(AdvertCard());
  Image img = Shot();
  // Just inside the left end of each button, clear of its label.
  EXPECT_TRUE(PixelIs(img, 360 - 180 + 24, 640 + 360, {242, 115, 38}, 8)) << "Install";
  // The Close button is 260 wide, so its left end is at x = 230 and this probe at 254. Grey has
  // nearly equal red and blue, whereas the accent would set them about 204 apart.
  Rgb off = At(img, 360 - 130 + 24, 640 + 470);
  EXPECT_LT(std::abs(off.r - off.b), 12) << "Close is grey";
}

}  // namespace
}  // namespace tw
