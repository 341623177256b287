/*
 * Each full-screen advert is a record in shows_ beside an overlay card, the two tied by the card's
 * id. Open creates both, and Tick then redraws the countdown, reports when the length has run and
 * gathers the cards that a headless viewer would close. A button press and the headless viewer
 * both end in Close, which removes the record and the card before it tells the owner. The banner
 * is apart from this: it is one card id, with no timing and no callbacks.
 */
#include "sim/SimAdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace tw {

namespace {
Color AccentOf(const std::string& network) {
  return network == "AdMob" ? Color{0.26f, 0.52f, 0.96f, 1} : Color{0.15f, 0.15f, 0.18f, 1};
}
}  // namespace

const char* AdFormatTitle(const std::string& format) {
  if (format == "interstitial") return "Interstitial";
  if (format == "rewarded") return "Rewarded";
  if (format == "app_open") return "App open";
  return "Banner";
}

SimAdScreen::SimAdScreen(Engine& engine, std::string network, double length, Sandbox::Viewer viewer,
                         bool headless)
    : engine_(engine),
      network_(std::move(network)),
      length_(length),
      viewer_(viewer),
      headless_(headless) {}

SimAdScreen::~SimAdScreen() {
  // Cards go down straight through the overlay layer rather than through Close, so no closed
  // callback runs during destruction.
  for (const Show& s : shows_) engine_.Overlays().Close(s.card);
  HideBanner();
}

void SimAdScreen::Open(const std::string& format, std::function<void()> ranOut,
                       std::function<void(bool)> closed) {
  Show s;
  s.format = format;
  s.opened = engine_.Time().UnscaledTime();
  // The wait is capped by the length: an interstitial of 1 s can be closed after 1 s, not 1.5.
  s.closeWait = format == "interstitial" ? std::min(kInterstitialCloseWait, length_) : 0;
  if (headless_ && viewer_.closeAfter) {
    // The viewer can't press a disabled button, so the close wait is a lower bound. With
    // closeAfter 0.5 and a length of 5, an interstitial closes at 1.5, and a rewarded advert at 5
    // if the viewer watches or 0.5 if not.
    double at = *viewer_.closeAfter;
    if (format == "rewarded" && viewer_.watchRewarded) at = std::max(at, length_);
    s.autoClose = std::max(at, s.closeWait);
  }
  s.onRanOut = std::move(ranOut);
  s.onClosed = std::move(closed);

  OverlayCard card;
  card.kind = OverlayCard::Kind::Advert;
  card.network = network_;
  card.format = format;
  card.title = network_ + " \u2014 " + AdFormatTitle(format);
  card.body = "A stand-in advert of the " + network_ + " sandbox";
  card.progress = 0;
  card.accent = AccentOf(network_);
  OverlayButton close;
  close.name = "AdClose";
  close.label = "Close";
  // At the foot of the sheet, clear of the countdown in the top corner.
  close.centre = {0, -470, 0};
  close.size = {260, 84, 0};
  close.enabled = s.closeWait <= 0;
  card.buttons.push_back(std::move(close));
  s.card = engine_.Overlays().Show(std::move(card));
  // The handler finds the card by id: it may be pressed after others closed.
  int id = s.card;
  engine_.Overlays().Get(id)->buttons[0].onPress = [this, id] { Close(id); };
  shows_.push_back(std::move(s));
  Refresh(shows_.back(), 0);
}

void SimAdScreen::Refresh(Show& s, double elapsed) {
  OverlayCard* card = engine_.Overlays().Get(s.card);
  if (!card) return;
  // A length of zero shows a full strip at once and avoids the division.
  card->progress = length_ > 0 ? static_cast<float>(std::min(1.0, elapsed / length_)) : 1.f;
  if (!card->buttons.empty()) card->buttons[0].enabled = elapsed >= s.closeWait;
  // Texts change once a second, so the steady state does not allocate.
  int left = static_cast<int>(std::ceil(std::max(0.0, length_ - elapsed)));
  // Rounding up keeps the count above zero until the end: length 5 at 3.2 s leaves 1.8 and shows
  // 2. shownCount starts at -1, so the first call writes the text.
  if (left == s.shownCount) return;
  s.shownCount = left;
  if (s.format == "rewarded")
    card->corner = left > 0 ? "Reward in " + std::to_string(left) : "Reward earned";
  else
    card->corner = left > 0 ? std::to_string(left) : "";
}

void SimAdScreen::Tick() {
  double now = engine_.Time().UnscaledTime();
  due_.clear();
  for (size_t i = 0; i < shows_.size(); ++i) {
    Show& s = shows_[i];
    double elapsed = now - s.opened;
    Refresh(s, elapsed);
    // This comes before the closing of due cards, so an advert that ends and closes in one frame
    // still counts as run in full.
    if (!s.ranOut && elapsed >= length_) {
      s.ranOut = true;
      if (s.onRanOut) s.onRanOut();
    }
    // Only ids are gathered here, since Close erases from shows_ and would shift the records under
    // the loop.
    if (s.autoClose >= 0 && elapsed >= s.autoClose) due_.push_back(s.card);
  }
  for (int card : due_) Close(card);
}

void SimAdScreen::Close(int card) {
  auto it =
      std::find_if(shows_.begin(), shows_.end(), [card](const Show& s) { return s.card == card; });
  if (it == shows_.end()) return;
  // The callback is moved out and the record erased before the call, so the callback already finds
  // this advert gone from Showing and may open another. A second close of the same id finds no
  // record and does nothing.
  std::function<void(bool)> closed = std::move(it->onClosed);
  bool full = it->ranOut;
  shows_.erase(it);
  engine_.Overlays().Close(card);
  if (closed) closed(full);
}

void SimAdScreen::ShowBanner() {
  HideBanner();
  OverlayCard card;
  card.kind = OverlayCard::Kind::Banner;
  card.network = network_;
  card.format = "banner";
  card.title = network_ + " banner";
  card.body = "A stand-in banner of the " + network_ + " sandbox";
  card.accent = AccentOf(network_);
  bannerCard_ = engine_.Overlays().Show(std::move(card));
}

void SimAdScreen::HideBanner() {
  if (bannerCard_) engine_.Overlays().Close(bannerCard_);
  bannerCard_ = 0;
}

}  // namespace tw
