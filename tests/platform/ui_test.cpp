// The UI event system: what a press selects, when a click fires, how a drag
// takes a press away from a button, and the clamped widget values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "web_support.h"

namespace tw {
namespace {

using test::QuietEngine;

constexpr double kFrame = 1 / 60.0;

// Records the drags it is handed.
class Pager : public Behaviour, public DragHandler {
 public:
  // Keeps the delta apart from travelled, so a test can check what the opening event carried
  // without it being counted twice.
  void OnBeginDrag(const PointerEvent& e) override {
    ++begins;
    firstDelta = e.delta;
  }
  // Sums the deltas, which gives the full distance only if each event carries just the movement
  // since the one before.
  void OnDrag(const PointerEvent& e) override {
    ++moves;
    travelled += e.delta.x;
  }
  void OnEndDrag(const PointerEvent&) override { ++ends; }
  int begins = 0, moves = 0, ends = 0;
  float travelled = 0;
  Vec3 firstDelta;
};

// A canvas with a play button, a title label, an input field, and a shop
// scroll view whose content holds an item button; a pager elsewhere holds a
// button of its own.
struct Screen {
  // The widgets lie at different heights, so the y of a press picks its target: 0 for Play, 150
  // for the field, 300 for the title, -400 for the shop and -600 for the pager. The point (300,
  // 500) is over none of them.
  QuietEngine e;
  GameObject *play = nullptr, *title = nullptr, *item = nullptr, *field = nullptr,
             *pageButton = nullptr;
  Button *playButton = nullptr, *itemButton = nullptr;
  ScrollRect* shop = nullptr;
  GameObject* content = nullptr;
  Pager* pager = nullptr;
  int playClicks = 0, itemClicks = 0, pageClicks = 0;

  Screen() {
    e.Build([&] {
      auto& canvas = e.Create("Canvas");
      canvas.AddComponent<Canvas>();
      // The position is local to the parent. Item sits at zero inside Content inside Shop, and so
      // is pressed at y = -400.
      auto widget = [&](const char* name, GameObject* parent, Vec3 at) -> GameObject& {
        auto& go = e.Create(name, parent);
        go.GetTransform().SetLocalPosition(at);
        return go;
      };
      play = &widget("Play", &canvas, {0, 0, 0});
      playButton = &play->AddComponent<Button>();
      playButton->size = {200, 100, 0};
      // The listeners hold this screen's address, so a Screen must stay where it was built and not
      // be copied or moved.
      playButton->AddListener([this] { ++playClicks; });

      title = &widget("Title", &canvas, {0, 300, 0});
      title->AddComponent<Text>().size = {400, 100, 0};

      field = &widget("PlayerName", &canvas, {0, 150, 0});
      field->AddComponent<InputField>().size = {400, 80, 0};

      auto& shopGo = widget("Shop", &canvas, {0, -400, 0});
      shop = &shopGo.AddComponent<ScrollRect>();
      shop->size = {400, 200, 0};
      content = &widget("Content", &shopGo, {0, 0, 0});
      content->AddComponent<Widget>().size = {1200, 200, 0};
      // The scroll view moves whichever object is set here; being its child is not what the test
      // relies on.
      shop->content = content;
      item = &widget("Item", content, {0, 0, 0});
      itemButton = &item->AddComponent<Button>();
      itemButton->size = {100, 100, 0};
      itemButton->AddListener([this] { ++itemClicks; });

      auto& pages = widget("Pages", &canvas, {0, -600, 0});
      pager = &pages.AddComponent<Pager>();
      pageButton = &widget("Page", &pages, {0, 0, 0});
      auto& pb = pageButton->AddComponent<Button>();
      pb.size = {300, 60, 0};
      pb.AddListener([this] { ++pageClicks; });
    });
    e.Frame(kFrame);
  }
  // Only queues the event; it takes effect in the next frame. Press, Move and Release each run
  // one, so a press and its release are never handled in the same frame.
  void Push(InputEvent::Kind kind, float x, float y) {
    InputEvent ev;
    ev.kind = kind;
    ev.x = x;
    ev.y = y;
    e.Input().Push(ev);
  }
  void Press(float x, float y) {
    Push(InputEvent::Kind::PointerDown, x, y);
    e.Frame(kFrame);
  }
  void Move(float x, float y) {
    Push(InputEvent::Kind::PointerMove, x, y);
    e.Frame(kFrame);
  }
  void Release(float x, float y) {
    Push(InputEvent::Kind::PointerUp, x, y);
    e.Frame(kFrame);
  }
  void Click(float x, float y) {
    Press(x, y);
    Release(x, y);
  }
  GameObject* Selected() { return e.UI().Selected(); }
};

TEST(UiSelection, APressOnAButtonSelectsItAndAPressOnEmptySpaceClearsIt) {
  Screen s;
  s.Press(50, 20);
  EXPECT_EQ(s.Selected(), s.play);
  s.Release(50, 20);
  EXPECT_EQ(s.Selected(), s.play);  // stays selected after the click
  s.Click(300, 500);                // nothing there
  EXPECT_EQ(s.Selected(), nullptr);
}

TEST(UiSelection, APressOnNonSelectableUiClearsTheSelection) {
  Screen s;
  s.Click(0, 0);
  ASSERT_EQ(s.Selected(), s.play);
  s.Click(0, 300);  // the title label
  EXPECT_EQ(s.Selected(), nullptr);
}

TEST(UiSelection, APressOnANonInteractableButtonSelectsNothing) {
  Screen s;
  // Selects the field first, so that the null below proves the press cleared the selection and did
  // not just leave it alone.
  s.Click(0, 150);
  ASSERT_EQ(s.Selected(), s.field);
  s.playButton->interactable = false;
  s.Click(0, 0);
  EXPECT_EQ(s.Selected(), nullptr);
  EXPECT_EQ(s.playClicks, 0);
}

TEST(UiSelection, ATapOnThePlayAreaClearsTheSelectionAndCountsAsAPress) {
  test::Journal j;
  Screen s;
  s.Click(0, 0);
  ASSERT_EQ(s.Selected(), s.play);
  bool pressedSeenByUpdate = false;
  s.e.Build([&] {
    auto& r = s.e.Create("Probe").AddComponent<test::Recorder>(j, "Probe");
    // Gathers over frames with |=, because the press is down in one frame only and a later update
    // must not wipe the result.
    r.onUpdate = [&] { pressedSeenByUpdate |= s.e.Input().PointerDown(); };
  });
  s.e.Frame(kFrame);
  InputEvent tap;
  tap.kind = InputEvent::Kind::Tap;
  s.e.Input().Push(tap);
  s.e.Frame(kFrame);
  EXPECT_EQ(s.Selected(), nullptr);
  EXPECT_TRUE(pressedSeenByUpdate);
}

// The step between press and release may be null. Calling an empty std::function throws, which is
// why the test checks it first.
struct ClickCase {
  const char* name;
  std::function<void(Screen&)> betweenPressAndRelease;
  Vec3 releaseAt;
  int clicks;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class Clicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(Clicks, FireOnReleaseOverThePressedButtonOnlyIfItIsStillActiveAndInteractable) {
  Screen s;
  s.Press(0, 0);
  EXPECT_EQ(s.playClicks, 0);  // nothing on the press itself
  if (GetParam().betweenPressAndRelease) GetParam().betweenPressAndRelease(s);
  s.Release(GetParam().releaseAt.x, GetParam().releaseAt.y);
  EXPECT_EQ(s.playClicks, GetParam().clicks);
}

// The first case and the last are the ones that click. In the last, the pointer moves to (4, 3), a
// distance of 5, which is too short to become a drag. The three that change the button release
// right over it, so the missing click comes from the button's state and not from the place.
INSTANTIATE_TEST_SUITE_P(
    Cases, Clicks,
    ::testing::Values(
        ClickCase{"ReleasedOverIt", nullptr, {10, 10, 0}, 1},
        ClickCase{"ReleasedElsewhere", nullptr, {300, 500, 0}, 0},
        ClickCase{"MadeNonInteractableMeanwhile",
                  [](Screen& s) { s.playButton->interactable = false; },
                  {0, 0, 0},
                  0},
        ClickCase{
            "DeactivatedMeanwhile", [](Screen& s) { s.play->SetActive(false); }, {0, 0, 0}, 0},
        ClickCase{
            "DisabledMeanwhile", [](Screen& s) { s.playButton->SetEnabled(false); }, {0, 0, 0}, 0},
        ClickCase{"MovedALittleWithinIt", [](Screen& s) { s.Move(4, 3); }, {4, 3, 0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiClicks, ABoundButtonCallsTheNamedOperation) {
  class Home : public Behaviour {
   public:
    static std::span<const Operation> Operations() {
      static const Operation kOperations[] = {
          {"OnStartTap", &Home::OnStartTap},
      };
      return kOperations;
    }
    void OnStartTap() { ++taps; }
    int taps = 0;
  };
  Screen s;
  Home* home = nullptr;
  s.e.Build([&] { home = &s.e.Create("HomeController").AddComponent<Home>(); });
  // Binding names the operation, which is looked up in the table of Home, and leaves the listener
  // that Screen added in place.
  s.playButton->Bind(*home, "OnStartTap");
  s.Click(0, 0);
  EXPECT_EQ(home->taps, 1);
  EXPECT_EQ(s.playButton->BoundOperations(), std::vector<std::string_view>{"OnStartTap"});
}

// Open and Close do nothing, but being in the table they can be bound; the test of the limit uses
// Open as its fifth.
class Shop : public Behaviour {
 public:
  static std::span<const Operation> Operations() {
    static const Operation kOperations[] = {
        {"Buy", &Shop::Buy},     {"Sell", &Shop::Sell},     {"Open", &Shop::Open},
        {"Close", &Shop::Close}, {"Scroll", &Shop::Scroll}, {"Thanks", &Shop::Thanks},
    };
    return kOperations;
  }
  void Buy() { said.push_back("Buy"); }
  void Sell() { said.push_back("Sell"); }
  void Open() {}
  void Close() {}
  void Scroll() { said.push_back("Scroll"); }
  void Thanks() { said.push_back("Thanks"); }
  std::vector<std::string> said;
};
// Finds the inherited Operations by ordinary name lookup, since it declares none of its own.
class CornerShop : public Shop {};

// A type's operations come from its table, which a type derived from it
// without one of its own shares; a click runs the bound ones in the order
// bound, then the listeners.
TEST(UiClicks, BoundOperationsRunInOrderBeforeListenersFromTheTypesTable) {
  Screen s;
  Shop* shop = nullptr;
  s.e.Build([&] { shop = &s.e.Create("Shop").AddComponent<CornerShop>(); });
  EXPECT_TRUE(shop->HasOperation("Scroll"));
  EXPECT_TRUE(shop->HasOperation("Thanks"));
  EXPECT_FALSE(shop->HasOperation("Steal"));
  // Added before the three operations are bound and still expected last, so the order goes by kind
  // first and then by when each was bound.
  s.playButton->AddListener([&] { shop->said.push_back("listener"); });
  s.playButton->Bind(*shop, "Thanks");
  s.playButton->Bind(*shop, "Buy");
  s.playButton->Bind(*shop, "Scroll");
  s.Click(0, 0);
  EXPECT_EQ(shop->said, (std::vector<std::string>{"Thanks", "Buy", "Scroll", "listener"}));
}

// A button holds four bound operations; a fifth is a programming error.
TEST(UiClicksDeathTest, AFifthBoundOperationStopsWithAMessage) {
  TW_SKIP_IN_WEB_BUILD("needs a separate process");
  Screen s;
  Shop* shop = nullptr;
  s.e.Build([&] { shop = &s.e.Create("Shop").AddComponent<Shop>(); });
  // Fills the four places, which must succeed. Only the fifth call stands inside the death check,
  // where the message is looked for.
  for (const char* op : {"Thanks", "Buy", "Scroll", "Sell"}) s.playButton->Bind(*shop, op);
  EXPECT_DEATH_IF_SUPPORTED(s.playButton->Bind(*shop, "Open"), "at most four");
}

TEST(UiText, StaticTextIsShownByReferenceAndEveryChangeBumpsTheRevision) {
  QuietEngine e;
  Text* t = nullptr;
  e.Build([&] { t = &e.Create("Label").AddComponent<Text>(); });
  static constexpr const char* kTitle = "A TITLE LONGER THAN A SHORT STRING";
  const uint32_t start = t->Revision();
  t->SetStaticText(kTitle);
  // Compares addresses, not characters: the widget must point at the caller's text, which
  // therefore has to outlive it, as a literal does.
  EXPECT_EQ(t->Value().data(), kTitle);
  // Setting the same text again is no change, so the revision has gone up by one, not two.
  t->SetStaticText(kTitle);
  EXPECT_EQ(t->Revision(), start + 1);
  std::string typed = "typed";
  t->SetText(typed);
  // SetText must have taken a copy, as its caller is free to alter or drop the string afterwards.
  typed = "changed";
  EXPECT_EQ(t->Value(), "typed");
  t->SetText("typed");
  EXPECT_EQ(t->Revision(), start + 2);
  t->SetStaticText("");
  EXPECT_EQ(t->Value(), "");
  EXPECT_EQ(t->Revision(), start + 3);
}

TEST(UiDrags, AButtonInsideAScrollViewHandsItsDragToTheViewAndLosesItsClick) {
  Screen s;
  s.Press(0, -400);
  EXPECT_EQ(s.Selected(), s.item);
  EXPECT_TRUE(s.itemButton->Pressed());
  s.Move(6, -400);  // under the threshold: still a press
  EXPECT_FALSE(s.shop->Dragging());
  s.Move(40, -400);
  EXPECT_TRUE(s.shop->Dragging());
  EXPECT_FALSE(s.itemButton->Pressed());
  // The content follows the pointer over the whole 40 from the press, including the 6 that came
  // before the drag began.
  EXPECT_FLOAT_EQ(s.content->GetTransform().LocalPosition().x, 40);
  s.Move(60, -400);
  EXPECT_FLOAT_EQ(s.content->GetTransform().LocalPosition().x, 60);
  // The item has moved along by 60 and is still under the pointer here. The click is lost to the
  // drag, not to a release elsewhere.
  s.Release(60, -400);
  EXPECT_FALSE(s.shop->Dragging());
  EXPECT_EQ(s.itemClicks, 0);
}

TEST(UiDrags, ADragHandlerAboveThePressedButtonGetsBeginMovesAndEnd) {
  Screen s;
  s.Press(0, -600);
  s.Move(5, -600);
  EXPECT_EQ(s.pager->begins, 0);
  s.Move(-30, -600);
  EXPECT_EQ(s.pager->begins, 1);
  EXPECT_FLOAT_EQ(s.pager->firstDelta.x, -30);  // the whole way from the press
  s.Move(-50, -600);
  s.Release(-50, -600);
  // The move that starts the drag is also handed on as a drag event: -30 and then -20, two moves
  // that add up to -50.
  EXPECT_EQ(s.pager->moves, 2);
  EXPECT_FLOAT_EQ(s.pager->travelled, -50);
  EXPECT_EQ(s.pager->ends, 1);
  // The release is still over the page button, which is 300 wide, so again it is the drag that
  // cancels the click.
  EXPECT_EQ(s.pageClicks, 0);
}

TEST(UiDrags, TheScrollViewStopsAtTheEdgesOfItsContent) {
  Screen s;
  s.Press(0, -400);
  s.Move(-300, -400);
  // Overshoots by far; the content may travel (1200 - 400) / 2 = 400 from the middle. Standing at
  // -400 shows its right end, which the normalized position reads as 1.
  s.Move(-900, -400);
  s.Release(-900, -400);
  // 1200 wide content in a 400 wide view: 400 either way.
  EXPECT_FLOAT_EQ(s.content->GetTransform().LocalPosition().x, -400);
  EXPECT_FLOAT_EQ(s.shop->HorizontalNormalizedPosition(), 1);
}

struct ClampCase {
  const char* name;
  float set, read;
};
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class ClampedValues : public ::testing::TestWithParam<ClampCase> {};

// Both widgets are used on their own here, without an engine or an object.
TEST_P(ClampedValues, FillAmountsAndScrollbarValuesStayWithinZeroToOne) {
  UiImage image;
  image.SetFillAmount(GetParam().set);
  EXPECT_FLOAT_EQ(image.FillAmount(), GetParam().read);
  Scrollbar bar;
  bar.SetValue(GetParam().set);
  EXPECT_FLOAT_EQ(bar.Value(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Values, ClampedValues,
                         ::testing::Values(ClampCase{"BelowZero", -0.5f, 0},
                                           ClampCase{"Zero", 0, 0}, ClampCase{"Within", 0.3f, 0.3f},
                                           ClampCase{"One", 1, 1}, ClampCase{"AboveOne", 1.7f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiImage, NativeSizeIsTheSpritesSizeInCanvasUnits) {
  UiImage image;
  image.sprite = MakeSprite("Avatar", Image(64, 32));
  // One pixel of the sprite becomes one unit of size, so a 64 by 32 image needs no scaling.
  image.SetNativeSize();
  EXPECT_TRUE(image.size.Exact({64, 32, 0}));
}

// ---------------------------------------------------------------- keys

struct KeyScreen : Screen {
  // This method hides the type of the same name inside the struct, so the type has to be written
  // as tw::Key.
  void Key(tw::Key k) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::KeyDown;
    ev.key = k;
    e.Input().Push(ev);
    e.Frame(kFrame);
  }
  // Sends the whole text as one event, so a field has to cope with several characters arriving
  // together.
  void Type(const std::string& text) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::Text;
    ev.text = text;
    e.Input().Push(ev);
    e.Frame(kFrame);
  }
  // Relies on Screen having given this object an InputField; the result is not checked for null.
  InputField& Field() { return *field->GetComponent<InputField>(); }
};

TEST(UiKeys, EnterPressesTheSelectedButtonOnlyWhileItCouldBeClicked) {
  struct Case {
    const char* what;
    std::function<void(KeyScreen&)> after;  // after the play button was selected
    int clicks;
  };
  const Case cases[] = {
      {"selected", [](KeyScreen&) {}, 1},
      {"made non-interactable", [](KeyScreen& s) { s.playButton->interactable = false; }, 0},
      {"hidden", [](KeyScreen& s) { s.play->SetActive(false); }, 0},
      {"selection cleared", [](KeyScreen& s) { s.Click(300, 500); }, 0},
      {"covered by a panel",
       [](KeyScreen& s) {
         // Created last under the same canvas, so it lies over the button, and its size covers it.
         // Enter must respect what a pointer would hit, though the button is still selected.
         GameObject& panel = s.e.Create("Panel", &s.play->GetTransform().Parent()->GetGameObject());
         panel.AddComponent<UiImage>().size = {720, 1280, 0};
       },
       0},
      {"under a panel that takes no presses",
       [](KeyScreen& s) {
         GameObject& glow = s.e.Create("Glow", &s.play->GetTransform().Parent()->GetGameObject());
         auto& image = glow.AddComponent<UiImage>();
         image.size = {720, 1280, 0};
         // The same cover, except that presses pass through it, so Enter reaches the button again.
         image.raycastTarget = false;
       },
       1},
  };
  for (const Case& c : cases) {
    // A new screen for each case, so that no disabled button or extra panel carries over to the
    // next.
    KeyScreen s;
    s.Press(0, 0);
    s.Release(0, 0);
    ASSERT_EQ(s.playClicks, 1) << c.what;
    ASSERT_EQ(s.Selected(), s.play) << c.what;
    c.after(s);
    s.Key(tw::Key::Enter);
    // The 1 is the click that selected the button; what comes on top is the work of Enter.
    EXPECT_EQ(s.playClicks, 1 + c.clicks) << c.what;
  }
}

TEST(UiKeys, OtherKeysDoNotPressTheSelectedButton) {
  KeyScreen s;
  s.Click(0, 0);
  // Sent one after another to the same selected button, so a click from any one of them would show
  // in the final count.
  for (tw::Key k : {tw::Key::Space, tw::Key::Back, tw::Key::Backspace, tw::Key::Left}) s.Key(k);
  EXPECT_EQ(s.playClicks, 1);
}

// The caret is a byte offset that only ever stands between whole characters. In the case with
// two-byte letters, four bytes are typed, Left goes to 2, the "a" moves it to 3, Right goes to 5,
// and Backspace takes two bytes off, ending at 3.
TEST(UiKeys, TheFocusedFieldEditsAtItsCaret) {
  struct Case {
    const char* what;
    std::vector<std::variant<std::string, tw::Key>> input;
    std::string text;
    size_t caret;
  };
  using K = tw::Key;
  // Keys at either end do nothing: three Lefts on "ab" stop at 0, Backspace there removes nothing,
  // and the Z goes in front. After Enter the field no longer takes text, so the later "c" is
  // dropped.
  const Case cases[] = {
      {"typing appends", {std::string("abc")}, "abc", 3},
      {"backspace drops the last character", {std::string("abc"), K::Backspace}, "ab", 2},
      {"typing goes in at the caret",
       {std::string("abc"), K::Left, K::Left, std::string("X")},
       "aXbc",
       2},
      {"backspace drops the character before the caret",
       {std::string("abc"), K::Left, K::Backspace},
       "ac",
       1},
      {"the caret stops at the start",
       {std::string("ab"), K::Left, K::Left, K::Left, K::Backspace, std::string("Z")},
       "Zab",
       1},
      {"the caret stops at the end",
       {std::string("ab"), K::Left, K::Right, K::Right, std::string("c")},
       "abc",
       3},
      {"a character of several bytes moves as one",
       {std::string("дж"), K::Left, std::string("a"), K::Right, K::Backspace},
       "дa",
       3},
      {"enter ends the editing", {std::string("ab"), K::Enter, std::string("c")}, "ab", 2},
  };
  for (const Case& c : cases) {
    KeyScreen s;
    s.Click(0, 150);
    ASSERT_EQ(s.Selected(), s.field) << c.what;
    for (const auto& step : c.input) {
      // get_if gives null when the step holds a key, and the else branch then takes it as one.
      if (const auto* text = std::get_if<std::string>(&step))
        s.Type(*text);
      else
        s.Key(std::get<tw::Key>(step));
    }
    EXPECT_EQ(s.Field().Value(), c.text) << c.what;
    EXPECT_EQ(s.Field().Caret(), c.caret) << c.what;
  }
}

TEST(UiKeys, ALimitedFieldTakesWholeCharactersOnly) {
  KeyScreen s;
  // The limit counts bytes, not characters. "abд" takes 4 of the 5, and the last letter would make
  // 6, so it is left out whole instead of being cut in half.
  s.Field().characterLimit = 5;
  s.Click(0, 150);
  s.Type("abдж");  // 2 + 2 + 2 bytes: the last one does not fit
  EXPECT_EQ(s.Field().Value(), "abд");
  s.Field().SetText("xy");
  // SetText puts the caret at the end of the new text, so it cannot be left pointing past a
  // shorter one.
  EXPECT_EQ(s.Field().Caret(), 2u);
}

}  // namespace
}  // namespace tw
