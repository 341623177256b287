// Spare lists for the objects' own lists, kept by the engine.
#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace tw::detail {

// The lists an object keeps (its components, its children) go from object
// to object with their capacity: a list that has none takes a spare one that
// a freed object left, else it is grown in one step to what most objects
// need, so that a recycled list seldom has to grow again. Only lists with room
// are kept as spares; an object that never has children takes none. The few
// roomier lists that big parents leave are kept apart, for the next list that
// outgrows the usual room rather than for the first one that comes.
inline constexpr size_t kUsualRoom = 8;

template <class V>
struct SpareLists {
  std::vector<V> usual;    // room for kUsualRoom items or fewer
  std::vector<V> roomier;  // more

  void Keep(V& list) {
    list.clear();
    if (list.capacity() > 0)
      (list.capacity() <= kUsualRoom ? usual : roomier).push_back(std::move(list));
    list = V();
  }
};

template <class V, class T>
void PushRecycled(V& list, T&& item, SpareLists<V>& spares) {
  if (list.capacity() == 0) {
    std::vector<V>& from = spares.usual.empty() ? spares.roomier : spares.usual;
    if (!from.empty()) {
      list = std::move(from.back());
      from.pop_back();
    }
  }
  if (list.size() == list.capacity()) {
    auto& big = spares.roomier;
    auto found = std::find_if(big.rbegin(), big.rend(),
                              [&](const V& s) { return s.capacity() > list.size(); });
    if (found != big.rend()) {
      V full = std::move(list);
      list = std::move(*found);
      big.erase(std::next(found).base());
      list.assign(std::make_move_iterator(full.begin()), std::make_move_iterator(full.end()));
      spares.Keep(full);
    } else {
      list.reserve(std::max(kUsualRoom, list.size() * 2));
    }
  }
  list.push_back(std::forward<T>(item));
}

}  // namespace tw::detail
