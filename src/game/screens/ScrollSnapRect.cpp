/*
 * Computes one content position per page and moves the scroll view's content between them.
 * OnEnable rebuilds the layout and the indicator; buttons and finished drags then choose a page
 * through LerpToPage, and Update glides there. Drag events reach the ScrollRect as well, and this
 * code reads the resulting content position to judge the swipe. Page numbers index both the
 * position list and the icon list, so the two must stay in the same order.
 */
#include "game/screens/ScrollSnapRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/run/PrefKeys.h"

namespace tw {

namespace {
constexpr float kSnapDistanceSq = 0.25f;  // closer than half a unit counts as arrived
}  // namespace

std::span<const Operation> ScrollSnapRect::Operations() {
  static const Operation kOperations[] = {
      {"NextScreen", &ScrollSnapRect::NextScreen},
      {"PreviousScreen", &ScrollSnapRect::PreviousScreen},
  };
  return kOperations;
}

void ScrollSnapRect::OnEnable() {
  std::string bg = PlayerPrefs().GetString(keys::CurrentSelectedBG);
  startingPage = (bg == "1" || bg == "2" || bg == "3" || bg == "4") ? 0 : 1;

  _scrollRectComponent = GetGameObject().GetComponent<ScrollRect>();
  _scrollRectRect = _scrollRectComponent.Get();
  GameObject* content = _scrollRectComponent ? _scrollRectComponent->content.Get() : nullptr;
  _container = content ? content->GetComponent<Widget>() : nullptr;
  _pageCount = content ? content->GetTransform().ChildCount() : 0;

  if (_scrollRectComponent && _scrollRectComponent->horizontal == _scrollRectComponent->vertical) {
    Logger().Warning(
        "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    _horizontal = true;
  } else {
    // Exactly one direction is set here, or there is no ScrollRect, which also counts as
    // horizontal.
    _horizontal = !_scrollRectComponent || _scrollRectComponent->horizontal;
  }

  _lerp = false;
  // The order matters: SetPage needs the positions computed here, and SetPageSelection needs the
  // icon list that InitPageSelection builds.
  SetPagePositions();
  SetPage(startingPage);
  InitPageSelection();
  SetPageSelection(startingPage);

  // Hooked once: listeners added on every activation would step several pages
  // a press after the list has been shown a few times.
  if (!buttonsHooked_) {
    buttonsHooked_ = true;
    Ref<ScrollSnapRect> self(this);
    if (nextButton)
      if (auto* b = nextButton->GetComponent<Button>())
        b->AddListener([self] {
          if (ScrollSnapRect* s = self.Get()) s->NextScreen();
        });
    if (prevButton)
      if (auto* b = prevButton->GetComponent<Button>())
        b->AddListener([self] {
          if (ScrollSnapRect* s = self.Get()) s->PreviousScreen();
        });
  }
}

// Places the pages side by side around the content's centre and stores, for each, the content
// position that brings it into view, which is the page's own position negated. With a view 800
// wide and three pages, the width is 2400, the pages sit at x -800, 0 and 800, and the stored
// positions are 800, 0 and -800. Vertical pages run downwards, hence the extra minus sign on y.
void ScrollSnapRect::SetPagePositions() {
  // Cleared before the early return, so a missing view or content leaves an empty list, which
  // SetPage and LerpToPage take as nothing to do.
  _pagePositions.clear();
  if (!_scrollRectRect || !_container) return;
  int size = static_cast<int>(_horizontal ? _scrollRectRect->size.x : _scrollRectRect->size.y);
  // A movement of a full page or more is no longer a swipe; OnEndDrag then settles on the nearest
  // page.
  _fastSwipeThresholdMaxLimit = size;
  int width = _horizontal ? size * _pageCount : 0;
  int height = _horizontal ? 0 : size * _pageCount;
  _container->size = {static_cast<float>(width), static_cast<float>(height), 0};
  MoveContent({static_cast<float>(width / 2), static_cast<float>(height / 2), 0});
  Transform& content = _container->GetTransform();
  for (int i = 0; i < _pageCount; ++i) {
    Vec3 at = _horizontal ? Vec3{static_cast<float>(i * size - width / 2 + size / 2), 0, 0}
                          : Vec3{0, static_cast<float>(-(i * size - height / 2 + size / 2)), 0};
    content.GetChild(i)->SetLocalPosition(at);
    _pagePositions.push_back({-at.x, -at.y, 0});
  }
}

int ScrollSnapRect::Clamped(int index) const {
  // The inner max keeps the upper bound at 0 when there are no pages; std::clamp requires that it
  // not be below the lower one.
  return std::clamp(index, 0, std::max(0, _pageCount - 1));
}

void ScrollSnapRect::SetPage(int index) {
  if (_pagePositions.empty()) return;  // no pages: nothing to show
  index = Clamped(index);
  MoveContent(_pagePositions[static_cast<size_t>(index)]);
  _currentPage = index;
}

// Only sets the target; Update does the moving. _currentPage changes at once, so two quick presses
// of next from page 0 aim at page 2 even while the first glide is under way. Past either end the
// index is clamped and the list glides back to the end page.
void ScrollSnapRect::LerpToPage(int index) {
  if (_pagePositions.empty()) return;
  index = Clamped(index);
  _lerpTo = _pagePositions[static_cast<size_t>(index)];
  _lerp = true;
  _currentPage = index;
}

void ScrollSnapRect::NextScreen() { LerpToPage(_currentPage + 1); }
void ScrollSnapRect::PreviousScreen() { LerpToPage(_currentPage - 1); }

Vec3 ScrollSnapRect::ContentPosition() const {
  if (!_container) return {};
  Vec3 p = _container->GetTransform().LocalPosition();
  // Depth is dropped so that distances to the stored positions, whose z is 0, measure only the
  // movement on screen.
  return {p.x, p.y, 0};
}

void ScrollSnapRect::MoveContent(Vec3 to) {
  if (!_container) return;
  Transform& t = _container->GetTransform();
  // Keeps the content's own z, which the page positions don't carry.
  t.SetLocalPosition({to.x, to.y, t.LocalPosition().z});
}

void ScrollSnapRect::Update() {
  if (!_lerp) return;
  // Each frame covers a share of what remains, so the glide slows as it nears the page. At rate 10
  // a frame of 0.02 s covers a fifth: 800 units left become 640, then 512. The cap at 1 limits a
  // long frame to the whole remaining way.
  float t = std::min(decelerationRate * Time().DeltaTime(), 1.0f);
  MoveContent(Vec3::Lerp(ContentPosition(), _lerpTo, t));
  // Shrinking by a share alone would approach the target ever more slowly, so the last half unit
  // is jumped and the glide ends.
  if ((ContentPosition() - _lerpTo).SqrMagnitude() < kSnapDistanceSq) {
    MoveContent(_lerpTo);
    _lerp = false;
    // The engine's scroll view keeps no velocity, so there is none to stop.
  }
  // Follows the nearest page rather than the target, so the lit icon changes as the content passes
  // the midpoint.
  if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRect::OnBeginDrag(const PointerEvent& e) {
  if (_scrollRectComponent) _scrollRectComponent->OnBeginDrag(e);
  // Stops a running glide, which would otherwise pull the content away from the finger in Update.
  _lerp = false;
  _dragging = false;
}

void ScrollSnapRect::OnDrag(const PointerEvent& e) {
  // Where the content stood before the drag's first move: the whole drag counts.
  if (!_dragging) {
    _dragging = true;
    // Unscaled time keeps the swipe limit in real seconds, whatever the game's time scale.
    _timeStamp = static_cast<float>(Time().UnscaledTime());
    _startPosition = ContentPosition();
  } else if (_showPageSelection) {
    SetPageSelection(GetNearestPage());
  }
  if (_scrollRectComponent) _scrollRectComponent->OnDrag(e);
}

void ScrollSnapRect::OnEndDrag(const PointerEvent& e) {
  if (_scrollRectComponent) _scrollRectComponent->OnEndDrag(e);
  Vec3 now = ContentPosition();
  // Positive means towards the next page in both directions: content moves left for a horizontal
  // list and up for a vertical one.
  float d = _horizontal ? _startPosition.x - now.x : now.y - _startPosition.y;
  float held = static_cast<float>(Time().UnscaledTime()) - _timeStamp;
  float size = std::abs(d);
  // A drag of 150 units in 0.2 s on a page of 800 passes all three tests and steps one page,
  // although the nearest page is still the old one. The same drag held for 0.5 s falls through and
  // returns to the nearest page.
  if (held < fastSwipeThresholdTime && size > static_cast<float>(fastSwipeThresholdDistance) &&
      size < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
    LerpToPage(d > 0 ? _currentPage + 1 : _currentPage - 1);
  } else {
    LerpToPage(GetNearestPage());
  }
  _dragging = false;
}

int ScrollSnapRect::GetNearestPage() const {
  Vec3 at = ContentPosition();
  int nearest = _currentPage;
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i < _pagePositions.size(); ++i) {
    float d = (_pagePositions[i] - at).SqrMagnitude();
    // The strict comparison gives a tie to the lower page. With no pages the loop doesn't run and
    // the current page is returned.
    if (d < best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

void ScrollSnapRect::InitPageSelection() {
  _showPageSelection = unselectedPage && selectedPage;
  if (!_showPageSelection) return;
  if (!pageSelectionIcons || pageSelectionIcons->GetTransform().ChildCount() != _pageCount) {
    Logger().Warning("Different count of pages and selection icons - will not show page selection");
    _showPageSelection = false;
    return;
  }
  _previousPageSelectionIndex = -1;
  _pageSelectionImages.clear();
  Transform& icons = pageSelectionIcons->GetTransform();
  for (int i = 0; i < icons.ChildCount(); ++i) {
    auto* image = icons.GetChild(i)->GetGameObject().GetComponent<UiImage>();
    if (!image)
      Logger().Warning("Page selection icon at position " + std::to_string(i) +
                       " is missing Image component");
    // A missing image is stored as null too, so that an icon's place in the list still equals its
    // page number.
    _pageSelectionImages.push_back(image);
  }
}

void ScrollSnapRect::SetPageSelection(int index) {
  if (!_showPageSelection) return;
  for (size_t j = 0; j < _pageSelectionImages.size(); ++j) {
    UiImage* image = _pageSelectionImages[j].Get();
    if (!image) continue;  // logged when the indicator was built
    image->sprite = static_cast<int>(j) == index ? selectedPage : unselectedPage;
    // Fits the icon to the sprite just set, since the two sprites may differ in size.
    image->SetNativeSize();
  }
}

}  // namespace tw
