/*
 * Keeps the stack of overlay cards and routes presses to their buttons. Cards and their ids sit in
 * two parallel vectors, bottom to top, and Show and Close change both at the same index.
 * PointerDown remembers a press by card id and button name; PointerUp looks both up again before
 * it fires the handler.
 */
#include "platform/overlay.h"

#include <algorithm>

#include "platform/input.h"

namespace tw {

const char* OverlayCard::KindName(Kind k) {
  switch (k) {
    case Kind::Advert:
      return "advert";
    case Kind::Banner:
      return "banner";
    case Kind::Consent:
      return "consent";
    case Kind::Review:
      return "review";
  }
  return "advert";
}

int OverlayLayer::Show(OverlayCard card) {
  // The banner stays under the full-screen cards.
  int id = nextId_++;
  if (card.kind == OverlayCard::Kind::Banner) {
    cards_.insert(cards_.begin(), std::move(card));
    ids_.insert(ids_.begin(), id);
  } else {
    cards_.push_back(std::move(card));
    ids_.push_back(id);
  }
  return id;
}

OverlayCard* OverlayLayer::Get(int id) {
  for (size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) return &cards_[i];
  return nullptr;
}

void OverlayLayer::Close(int id) {
  for (size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) {
      cards_.erase(cards_.begin() + static_cast<long>(i));
      ids_.erase(ids_.begin() + static_cast<long>(i));
      return;
    }
}

bool OverlayLayer::AnyFullScreen() const {
  return std::any_of(cards_.begin(), cards_.end(),
                     [](const OverlayCard& c) { return c.FullScreen(); });
}

bool OverlayLayer::Press(std::string_view name, bool* disabled) {
  if (disabled) *disabled = false;
  for (size_t i = cards_.size(); i-- > 0;)
    for (OverlayButton& b : cards_[i].buttons)
      if (b.name == name) {
        // A disabled match ends the search: a button of the same name on a lower card is not
        // tried.
        if (!b.enabled) {
          if (disabled) *disabled = true;
          return false;
        }
        // The handler may close this card or put up others: call a copy.
        std::function<void()> f = b.onPress;
        if (f) f();
        return true;
      }
  return false;
}

bool OverlayLayer::PointerDown(Vec3 p, float screenBottom) {
  // Ids start at 1, so 0 matches no card.
  pressedCard_ = 0;
  pressedButton_.clear();
  pointerTaken_ = false;
  for (size_t i = cards_.size(); i-- > 0;) {
    OverlayCard& c = cards_[i];
    // With screenBottom at -640 the banner takes y up to -540; a higher press goes on to the card
    // below.
    bool onCard = c.FullScreen() || p.y <= screenBottom + OverlayCard::kBannerHeight;
    if (!onCard) continue;
    for (OverlayButton& b : c.buttons)
      if (b.enabled && b.Contains(p)) {
        pressedCard_ = ids_[i];
        pressedButton_ = b.name;
      }
    pointerTaken_ = true;
    return true;
  }
  return false;
}

bool OverlayLayer::PointerUp(Vec3 p) {
  if (!pointerTaken_) return false;
  pointerTaken_ = false;
  OverlayCard* c = Get(pressedCard_);
  // No button was hit, or the card closed before the release, which still counts as taken.
  if (!c) return true;
  for (OverlayButton& b : c->buttons)
    if (b.name == pressedButton_ && b.enabled && b.Contains(p)) {
      std::function<void()> f = b.onPress;
      if (f) f();
      // The handler may have changed the cards and left c dangling, so the loop must stop here.
      break;
    }
  return true;
}

}  // namespace tw
