// Cards the outside SDKs draw over the game, outside its scenes: full-screen
// adverts, the banner strip, the consent form, the rating card. The SDK
// stand-ins put cards up and take them down; the front end draws them above
// every canvas and gives them the pointer first; a script's `press NAME`
// finds their buttons like scene buttons. They live on unscaled time.
//
// Layout is in canvas units (720 x 1280, origin at the centre, y up). A
// full-screen card covers everything and takes every press; the banner takes
// only presses on its strip.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace tw {

struct OverlayButton {
  std::string name;   // "AdClose", "ConsentYes", ...: what `press` finds
  std::string label;  // what it shows
  Vec3 centre;        // canvas units
  Vec3 size{200, 80, 0};
  bool enabled = true;  // a disabled button shows greyed and ignores presses
  std::function<void()> onPress;

  bool Contains(Vec3 p) const {
    return p.x >= centre.x - size.x / 2 && p.x <= centre.x + size.x / 2 &&
           p.y >= centre.y - size.y / 2 && p.y <= centre.y + size.y / 2;
  }
};

struct OverlayCard {
  enum class Kind { Advert, Banner, Consent, Review };
  Kind kind = Kind::Advert;
  std::string network;  // "AdMob" | "Unity"; empty where it does not apply
  std::string format;   // "interstitial" | "rewarded" | "app_open" | "banner"; empty where n/a
  std::string title;    // large text at the top
  std::string body;     // smaller text under it; may hold line breaks
  std::string corner;   // small text in the top corner: the advert's countdown ("5", "Reward in 3")
  float progress = -1;  // 0..1 draws a progress strip; < 0 none
  Color accent{0.2f, 0.5f, 0.9f, 1};
  std::vector<OverlayButton> buttons;

  bool FullScreen() const { return kind != Kind::Banner; }
  // Where the banner strip sits.
  static constexpr float kBannerHeight = 100;
  static const char* KindName(Kind k);  // "advert", "banner", "consent", "review"
};

class OverlayLayer {
 public:
  // Puts a card up on top of the others; the id takes it down again.
  int Show(OverlayCard card);
  // The card with that id, or none once it is closed. For updating its texts.
  OverlayCard* Get(int id);
  void Close(int id);
  void Clear() { cards_.clear(); }

  // Bottom to top.
  const std::vector<OverlayCard>& Cards() const { return cards_; }
  bool AnyFullScreen() const;

  // Presses an enabled button by name, topmost card first. False when no
  // card shows such a button (disabled ones included: `*disabled` says so).
  bool Press(std::string_view name, bool* disabled = nullptr);
  // Pointer handling, before the game's UI sees the event: true when a card
  // took it. A button fires on release over the button that took the press.
  // A banner lies along `screenBottom` (the foot of the screen, canvas units).
  bool PointerDown(Vec3 p, float screenBottom = -kCanvasHeight / 2);
  bool PointerUp(Vec3 p);

 private:
  std::vector<OverlayCard> cards_;
  std::vector<int> ids_;  // beside cards_
  int nextId_ = 1;
  int pressedCard_ = 0;
  std::string pressedButton_;
  bool pointerTaken_ = false;
};

}  // namespace tw
