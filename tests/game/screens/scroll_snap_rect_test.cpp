/*
 * Checks a paged list that can be dragged, stepped with buttons and followed by indicator icons.
 * The fixture builds the list hidden, so a test can store preferences or change settings first;
 * Show() then activates it and runs a frame. Input goes in as pointer events or button clicks,
 * Settle() gives the glide time to end, and the results are read from the page number, the
 * content's x position and the lit icon. Table tests call Fresh() and then Build() per case,
 * because a new engine leaves the fixture's references pointing at the old one's objects until
 * Build() sets them again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/run/PrefKeys.h"
#include "game/screens/ScrollSnapRect.h"
#include "game/screens/home_fixture.h"

namespace tw {
namespace {

using test::Pic;

constexpr float kPage = 720;  // the window's width

// A horizontal list of three 720-wide pages with previous and next buttons
// and three indicator icons, under a canvas; hidden until Show().
class ScrollSnapRectTest : public ::testing::Test {
 protected:
  std::unique_ptr<test::ScreensEngine> env = std::make_unique<test::ScreensEngine>();
  // The two sprites differ in size as well, so LitIcon() can check that an icon takes the size of
  // the sprite it shows.
  SpriteRef on = Pic("PageOn", 24, 24), off = Pic("PageOff", 16, 16);
  Ref<GameObject> list, icons;
  Ref<ScrollSnapRect> snap;
  Ref<ScrollRect> scroll;
  Ref<Widget> content;
  Ref<Button> prev, next;

  // Every table case starts from a new engine.
  void Fresh() { env = std::make_unique<test::ScreensEngine>(); }
  Engine& E() { return env->e; }

  // Leaves the list inactive. With iconImages false, icon 1 alone goes without an image while the
  // icon count still matches the pages, which separates the missing image case from the wrong
  // count case.
  void Build(int pages = 3, int iconCount = 3, bool iconImages = true) {
    Engine& e = E();
    e.Build([&] {
      GameObject& canvas = e.Create("Canvas");
      canvas.AddComponent<Canvas>();
      GameObject& view = e.Create("ShopList", &canvas);
      // Deactivated before its components are added, so the list first becomes active in Show(),
      // with its buttons, sprites and icons already assigned.
      view.SetActive(false);
      list = &view;
      snap = &view.AddComponent<ScrollSnapRect>();  // before the ScrollRect: the drag handler
      scroll = &view.AddComponent<ScrollRect>();
      scroll->size = {kPage, 600, 0};
      GameObject& c = e.Create("Content", &view);
      content = &c.AddComponent<Widget>();
      content->raycastTarget = false;
      scroll->content = &c;
      for (int i = 0; i < pages; ++i)
        e.Create("Page" + std::to_string(i), &c).AddComponent<UiImage>().size = {kPage, 600, 0};
      // Icons and buttons below the window, out of the way of drags.
      GameObject& ic = e.Create("Icons", &canvas);
      ic.GetTransform().SetLocalPosition({0, -400, 0});
      icons = &ic;
      for (int i = 0; i < iconCount; ++i) {
        GameObject& icon = e.Create("Icon" + std::to_string(i), &ic);
        if (iconImages || i != 1) icon.AddComponent<UiImage>();
      }
      GameObject& p = e.Create("PreviousScreen", &canvas);
      p.GetTransform().SetLocalPosition({-300, -500, 0});
      prev = &p.AddComponent<Button>();
      GameObject& n = e.Create("NextScreen", &canvas);
      n.GetTransform().SetLocalPosition({300, -500, 0});
      next = &n.AddComponent<Button>();
      snap->prevButton = &p;
      snap->nextButton = &n;
      snap->selectedPage = on;
      snap->unselectedPage = off;
      snap->pageSelectionIcons = &ic;
    });
  }
  void Show() {
    list->SetActive(true);
    env->Frames(1);
  }
  float ContentX() { return content->GetTransform().LocalPosition().x; }
  // The content position that shows page i: page 0 at the right, 720 apart.
  static float PageX(int i, int pages = 3) { return (pages - 1) * kPage / 2 - i * kPage; }
  // Two seconds at 60 frames a second. Tests compare positions for equality afterwards, so the
  // glide has to finish on the page's position within that time.
  void Settle() { env->Frames(120); }
  // A drag from the middle of the window by dx, spread over `frames` frames.
  void Drag(float dx, int frames) {
    Engine& e = E();
    // Press, moves and release are handled in separate frames, so `frames` sets how long the drag
    // lasts: 12 make about 0.2 s and 24 about 0.4 s, on either side of the swipe's time limit.
    e.Input().Push({InputEvent::Kind::PointerDown, 0, 0});
    env->Frames(1);
    for (int i = 1; i <= frames; ++i) {
      // For dx -150 over 12 frames the pointer moves 12.5 a frame, from -12.5 to exactly -150. The
      // release below repeats the last position and adds no distance.
      e.Input().Push({InputEvent::Kind::PointerMove, dx * i / frames, 0});
      env->Frames(1);
    }
    e.Input().Push({InputEvent::Kind::PointerUp, dx, 0});
    env->Frames(1);
  }
  // Returns the index of the icon with the selected sprite, or -1 if there is none. It reads an
  // image from each icon, so it suits only builds where all icons have one.
  int LitIcon() {
    int lit = -1;
    for (int i = 0; i < icons->GetTransform().ChildCount(); ++i) {
      auto* image = icons->GetTransform().GetChild(i)->GetGameObject().GetComponent<UiImage>();
      if (image->sprite == on) {
        EXPECT_EQ(lit, -1) << "two icons lit";
        lit = i;
        EXPECT_FLOAT_EQ(image->size.x, 24);
      } else {
        EXPECT_EQ(image->sprite, off);
        EXPECT_FLOAT_EQ(image->size.x, 16);
      }
    }
    return lit;
  }
};

TEST_F(ScrollSnapRectTest, PagesAreLaidOutSideBySideAcrossTheContent) {
  Build();
  Show();
  // Three pages of 720 give a content width of 2160, with the pages centred at -720, 0 and 720.
  EXPECT_EQ(snap->PageCount(), 3);
  EXPECT_FLOAT_EQ(content->size.x, 3 * kPage);
  EXPECT_FLOAT_EQ(content->size.y, 0);
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(content->GetTransform().GetChild(i)->LocalPosition().x, (i - 1) * kPage) << i;
  EXPECT_TRUE(E().Logger().Lines().empty());
}

TEST_F(ScrollSnapRectTest, TheListOpensOnThePageOfTheBackgroundInUse) {
  // Backgrounds "1" to "4" belong to page 0, "5" and "6" to page 1.
  const std::pair<const char*, int> cases[] = {{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0},
                                               {"5", 1}, {"6", 1}, {"", 1}};
  for (auto [bg, page] : cases) {
    Fresh();
    // Stored before the list exists, so the value is in place whenever the list reads it.
    E().PlayerPrefs().SetString(keys::CurrentSelectedBG, bg);
    Build();
    Show();
    EXPECT_EQ(snap->CurrentPage(), page) << bg;
    // With three pages, page 0 is at (3 - 1) * 720 / 2 = 720, page 1 at 0 and page 2 at -720.
    EXPECT_FLOAT_EQ(ContentX(), PageX(page)) << bg;
    EXPECT_EQ(LitIcon(), page) << bg;
  }
}

TEST_F(ScrollSnapRectTest, SwipesMoveOnePageWhenShortAndFastElseSnapToTheNearest) {
  struct Case {
    const char* name;
    float dx;
    int frames;     // at 60 a second
    int startNext;  // presses of next before the drag
    int page;
  };
  // The distance has to exceed 100 for a swipe: -100 falls back to the nearest page, which is
  // still page 0, while -101 moves on. The slow drag of 400 changes page because it passes half a
  // page, 360; the slow 150 does not.
  const Case cases[] = {
      {"fast 150 left", -150, 12, 0, 1},
      {"slow 150 left", -150, 24, 0, 0},
      {"fast 150 right", 150, 12, 1, 0},
      {"exactly the distance", -100, 12, 0, 0},
      {"just past the distance", -101, 12, 0, 1},
      {"slow 400 left", -400, 30, 0, 1},
      {"fast but a whole page", -720, 12, 0, 1},  // not a fast swipe: nearest
      {"fast forward on the last page", -150, 12, 2, 2},
      {"fast back on the first page", 150, 12, 0, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    E().PlayerPrefs().SetString(keys::CurrentSelectedBG, "1");
    Build();
    Show();
    // The stored background "1" opens page 0, so the number of presses is also the page the drag
    // starts from.
    for (int i = 0; i < c.startNext; ++i) snap->NextScreen();
    // The drag has to start from a resting page, or the remaining glide would mix with the dragged
    // distance.
    Settle();
    Drag(c.dx, c.frames);
    Settle();
    EXPECT_EQ(snap->CurrentPage(), c.page) << c.name;
    EXPECT_FLOAT_EQ(ContentX(), PageX(c.page)) << c.name;
    EXPECT_EQ(LitIcon(), c.page) << c.name;
  }
}

TEST_F(ScrollSnapRectTest, NextAndPreviousGlideOnePageAndStopAtTheEnds) {
  E().PlayerPrefs().SetString(keys::CurrentSelectedBG, "1");
  Build();
  Show();
  next->Click();
  // The page number changes with the click itself, before the content has moved.
  EXPECT_EQ(snap->CurrentPage(), 1);
  env->Frames(1);
  EXPECT_GT(ContentX(), PageX(1));  // under way, not there yet
  EXPECT_LT(ContentX(), PageX(0));
  Settle();
  EXPECT_FLOAT_EQ(ContentX(), PageX(1));
  EXPECT_EQ(LitIcon(), 1);
  // From page 1 the first press reaches page 2 and the second has nowhere to go. Likewise, two of
  // the four presses back below are spent at page 0.
  next->Click();
  next->Click();
  Settle();
  EXPECT_EQ(snap->CurrentPage(), 2);
  EXPECT_FLOAT_EQ(ContentX(), PageX(2));
  for (int i = 0; i < 4; ++i) prev->Click();
  Settle();
  EXPECT_EQ(snap->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(ContentX(), PageX(0));
}

TEST_F(ScrollSnapRectTest, AReopenedListStillStepsOnePageAPress) {
  E().PlayerPrefs().SetString(keys::CurrentSelectedBG, "1");
  Build();
  // Together with the Show() after the loop the list opens four times. If each opening added a
  // click handler again, one press would step several pages and end on page 2 instead of 1.
  for (int shown = 0; shown < 3; ++shown) {
    Show();
    list->SetActive(false);
  }
  Show();
  next->Click();
  Settle();
  EXPECT_EQ(snap->CurrentPage(), 1);
  prev->Click();
  Settle();
  EXPECT_EQ(snap->CurrentPage(), 0);
}

TEST_F(ScrollSnapRectTest, TheGlideStandsStillWhileTimeIsStopped) {
  E().PlayerPrefs().SetString(keys::CurrentSelectedBG, "1");
  Build();
  Show();
  E().Time().SetTimeScale(0);
  // The step is requested while time is stopped. It must be kept, not dropped, since the glide is
  // expected to finish once the time scale is back at 1.
  snap->NextScreen();
  Settle();
  EXPECT_FLOAT_EQ(ContentX(), PageX(0));
  E().Time().SetTimeScale(1);
  Settle();
  EXPECT_FLOAT_EQ(ContentX(), PageX(1));
}

TEST_F(ScrollSnapRectTest, IndicatorProblemsAreReportedAndPagingGoesOn) {
  struct Case {
    const char* name;
    int icons;
    bool images;
    const char* warning;
  };
  // Two icons for three pages give the count warning. Three icons with the middle one lacking an
  // image give the other, which names position 1, counted from zero.
  const Case cases[] = {
      {"too few icons", 2, true,
       "[warning] Different count of pages and selection icons - will not show page selection"},
      {"icon without image", 3, false,
       "[warning] Page selection icon at position 1 is missing Image component"},
  };
  for (const Case& c : cases) {
    Fresh();
    // Set before Show(), so that warnings written during activation are still there to search.
    E().Logger().KeepLines(true);
    Build(3, c.icons, c.images);
    Show();
    EXPECT_TRUE(E().Logger().Contains(c.warning)) << c.name;
    snap->NextScreen();
    Settle();
    EXPECT_EQ(snap->CurrentPage(), 2) << c.name;  // opened on page 1 (no background stored)
  }
}

TEST_F(ScrollSnapRectTest, AViewScrollingBothWaysPagesHorizontallyWithAWarning) {
  Build();
  // Changed between Build() and Show(), so the list meets both directions when it is first
  // activated.
  scroll->vertical = true;
  Show();
  EXPECT_TRUE(E().Logger().Contains(
      "[warning] Confusing setting of horizontal/vertical direction. Default set to horizontal."));
  EXPECT_FLOAT_EQ(content->size.x, 3 * kPage);
}

TEST_F(ScrollSnapRectTest, AnEmptyListDoesNothingAndDoesNotFail) {
  Build(0, 0);
  Show();
  snap->NextScreen();
  // In a filled list this drag is a fast swipe to the next page. Here there is no page to move to,
  // so the current page has to remain 0.
  Drag(-150, 12);
  Settle();
  EXPECT_EQ(snap->CurrentPage(), 0);
}

}  // namespace
}  // namespace tw
