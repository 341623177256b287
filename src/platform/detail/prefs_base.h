// The store as its file held it, made once at load and never changed, shared
// by the store (which looks keys up in it) and its writer (which writes it
// back with the game's changes over it). A million entries cost one block of
// text and one sorted list, not a million allocations.
//
// Two ways in: ReadPlainStore takes the shape the game itself writes (the
// three sections, plain keys and values, nothing it does not understand)
// straight from the text; anything else goes through the full JSON parser
// and the store's own reading of its document (prefs.cpp), which says what
// is wrong. Both give the same base for the same text, and StoreText writes
// the same bytes for it.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/detail/huge_pages.h"

namespace tw::detail {

// The store's sections, in the order of PrefsChange::Kind.
inline constexpr const char* kSections[] = {"int", "float", "string"};

// An allocator whose resize() leaves plain values as they are, for lists
// that are written whole straight after.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    T* p = std::allocator<T>::allocate(n);
    AdviseHugePages(p, n * sizeof(T));
    return p;
  }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct StoreBase {
  // One entry of a section: where its compact "key":value is in `text`, and
  // its value. An entry read by the plain reader has its key and a string's
  // characters inside that text; one the full parser read (a key or text
  // with escapes, say) has its key just before it and a string just after.
  struct Item {
    uint32_t member, memberLength;
    uint32_t key;    // the key's length, and the flags below
    uint32_t value;  // an int's or a float's bits; a string's length where it is apart
  };
  // Made without clearing: a million entries are written once, not twice.
  using Items = std::vector<Item, UninitialisedAllocator<Item>>;
  static constexpr uint32_t kApart = 1u << 31;  // key and string are beside the member
  static constexpr uint32_t kOdd = 1u << 30;    // not of its section's kind: kept, absent
  static constexpr uint32_t kLengthMask = kOdd - 1;
  // A section this game does not use, kept whole as "name":value.
  struct Kept {
    std::string name;
    std::string member;
  };

  std::string text;
  std::array<Items, 3> items;  // as kSections, sorted by key, each key once
  std::vector<Kept> kept;      // sorted by name
  size_t memberBytes = 0;      // of every item's member

  static bool Fits(const Item& it) { return (it.key & kOdd) == 0; }
  std::string_view Key(const Item& it) const {
    const uint32_t length = it.key & kLengthMask;
    return {text.data() + (it.key & kApart ? it.member - length : it.member + 1), length};
  }
  std::string_view Member(const Item& it) const {
    return {text.data() + it.member, it.memberLength};
  }
  // A string section's value.
  std::string_view String(const Item& it) const {
    if (it.key & kApart) return {text.data() + it.member + it.memberLength, it.value};
    const uint32_t length = it.key & kLengthMask;  // "key":"value"
    return {text.data() + it.member + length + 4, it.memberLength - length - 5};
  }
  int32_t Int(const Item& it) const { return static_cast<int32_t>(it.value); }
  float Float(const Item& it) const;
  // The entry of `section` under `key`, or null.
  const Item* Find(int section, std::string_view key) const;
  size_t Size() const { return items[0].size() + items[1].size() + items[2].size(); }

  // Appends an entry read by the full parser; entries must come in key order.
  void Add(int section, std::string_view key, std::string_view member, uint32_t value,
           std::string_view string, bool fits);
};

// The game's own values of a section, by key, as compact "key":value: what a
// save writes over the base.
using Overlay = std::map<std::string, std::string, std::less<>>;

// The compact "key":value of one value, as the full writer makes it (bytes
// that are not UTF-8 become U+FFFD).
std::string IntMember(std::string_view key, int32_t value);
std::string FloatMember(std::string_view key, float value);
std::string StringMember(std::string_view key, std::string_view value);
// A float as the file holds it: the shortest number that reads back as it,
// or "nan", "inf", "-inf", which JSON has no numbers for.
std::string FloatText(float f);

// `text` into `base` when it is a store of the game's own shape: an object
// of sections "int", "float" and "string" only, each an object of plain keys
// (no escapes) holding values of its kind written as the game writes them,
// with no space inside an entry and no key twice. The text is moved into the
// base; false for anything else (the text is left as it was, `base`
// unspecified): the full parser reads it.
bool ReadPlainStore(std::string& text, StoreBase& base);

// Puts a section's entries in key order (as the written file has them);
// false when a key comes twice. A file the game wrote is in order already.
bool PutInOrder(const StoreBase& base, StoreBase::Items& items);

// The file's text for a base with overlays over it, entry by entry so that it
// can stop after any entry and go on later (neither may change meanwhile):
// compact JSON, keys in order, and a newline.
class StoreText {
 public:
  void Start(const StoreBase& base, const Overlay (&overlays)[3]);
  // True when the text is complete; `budget` entries at most.
  bool Continue(size_t budget);
  std::string& Text() { return out_; }

 private:
  struct Top {
    std::string_view name;
    int section;  // a known one, or -1 for kept[kept]
    size_t kept;
  };
  const StoreBase* base_ = nullptr;
  const Overlay* overlays_ = nullptr;
  std::vector<Top> tops_;
  size_t top_ = 0, item_ = 0;
  Overlay::const_iterator over_;
  bool inSection_ = false, first_ = true;
  std::string out_;
};

// The whole text at once.
std::string WholeText(const StoreBase& base, const Overlay (&overlays)[3]);

}  // namespace tw::detail
