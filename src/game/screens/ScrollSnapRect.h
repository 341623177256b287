// Turns a scroll view into equal pages: after a drag the list glides to the
// nearest page, a short fast swipe moves exactly one page, previous and next
// buttons step a page, and one indicator icon per page lights the current
// one. Each activation lays the pages out again and jumps to the starting
// page, chosen from the background in use ("1".."4": page 0, else page 1).
//
// It must be the scroll view object's drag handler: add it before the
// ScrollRect on that object. It passes every drag on to the ScrollRect, which
// moves the content, and watches where the content goes.
#pragma once
#include <vector>

#include "platform/engine.h"

namespace tw {

class ScrollSnapRect : public Behaviour, public DragHandler {
 public:
  int startingPage = 0;                  // overwritten on every activation
  float fastSwipeThresholdTime = 0.3f;   // seconds, unscaled
  int fastSwipeThresholdDistance = 100;  // UI units
  float decelerationRate = 10;           // fraction of the remaining way covered per second
  Ref<GameObject> prevButton, nextButton;
  SpriteRef unselectedPage, selectedPage;
  Ref<GameObject> pageSelectionIcons;  // one child with a UiImage per page

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  void NextScreen();
  void PreviousScreen();

  int CurrentPage() const { return _currentPage; }
  int PageCount() const { return _pageCount; }

  void OnEnable() override;
  void Update() override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

 private:
  void SetPagePositions();
  void SetPage(int index);
  void LerpToPage(int index);
  void InitPageSelection();
  void SetPageSelection(int index);
  int GetNearestPage() const;
  int Clamped(int index) const;
  Vec3 ContentPosition() const;
  void MoveContent(Vec3 to);

  int _fastSwipeThresholdMaxLimit = 0;
  Ref<ScrollRect> _scrollRectComponent;
  Ref<Widget> _scrollRectRect;
  Ref<Widget> _container;
  bool _horizontal = true;
  int _pageCount = 0;
  int _currentPage = 0;
  bool _lerp = false;
  Vec3 _lerpTo;
  std::vector<Vec3> _pagePositions;
  bool _dragging = false;
  float _timeStamp = 0;
  Vec3 _startPosition;
  bool _showPageSelection = false;
  int _previousPageSelectionIndex = -1;
  std::vector<Ref<UiImage>> _pageSelectionImages;
  bool buttonsHooked_ = false;
};

}  // namespace tw
