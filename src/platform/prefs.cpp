// The store's values and the text of its file. The file itself (opening it,
// the lock, writing it safely) is prefs_file.cpp.
#include "platform/prefs.h"

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "platform/detail/prefs_base.h"
#include "platform/detail/prefs_writer.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/numbers.h"

namespace tw {
namespace {

using nlohmann::json;

// Lines about kept entries at load; the rest are counted in one more line.
constexpr int kMaxKeptWarnings = 5;
using detail::FloatFromJson;
using detail::FloatToJson;
using detail::IntFromJson;
using detail::JsonMember;
using detail::kSections;
using detail::Quoted;
using detail::StoreBase;

// What a value that does not fit its section (kSections[section]) holds.
std::string Holds(const json& v, int section) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "true or false";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    default:
      return section == 0   ? "a number that is not a 32-bit whole number"
             : section == 1 ? "a number beyond the range of a float"
                            : "a number";
  }
}

}  // namespace

namespace {

constexpr int kSpareEntries = 8;
constexpr size_t kSpareRoom = 32;  // characters of a key or a text value
constexpr size_t kBuckets = 64;    // more than a game's keys of each kind

template <class M>
void MakeSpares(M& map, std::vector<typename M::node_type>& spares) {
  map.reserve(kBuckets);
  for (int i = 0; i < kSpareEntries; ++i) {
    std::string key(kSpareRoom, '\0');
    key[0] = static_cast<char>(i);
    auto [it, made] = map.emplace(std::move(key), typename M::mapped_type{});
    if constexpr (std::is_same_v<decltype(it->second.value), std::string>)
      it->second.value.reserve(kSpareRoom);
    spares.push_back(map.extract(it));
  }
}

// A key written for the first time: into a spare entry while there is one.
template <class M, class V>
typename M::iterator Insert(M& map, std::vector<typename M::node_type>& spares,
                            std::string_view key, V value) {
  using T = decltype(std::declval<typename M::mapped_type>().value);
  if (spares.empty()) return map.emplace(std::string(key), typename M::mapped_type{T(value)}).first;
  auto node = std::move(spares.back());
  spares.pop_back();
  node.key().assign(key);
  if constexpr (std::is_same_v<T, std::string>)
    node.mapped().value.assign(value);
  else
    node.mapped().value = value;
  return map.insert(std::move(node)).position;
}

// Room for the keys a save hands over, made ahead so that marking one as
// changed in play takes no memory.
constexpr size_t kChangedRoom = 64;

}  // namespace

Prefs::Prefs() : base_(std::make_shared<const StoreBase>()) {
  MakeSpares(ints_, spareInts_);
  MakeSpares(floats_, spareFloats_);
  MakeSpares(strings_, spareStrings_);
  changedInts_.reserve(kChangedRoom);
  changedFloats_.reserve(kChangedRoom);
  changedStrings_.reserve(kChangedRoom);
}
Prefs::~Prefs() = default;  // the writer writes what it was handed, then lets go of the lock

// --- Reads and writes ---------------------------------------------------------

// A key the maps do not hold, in the file as read: only a file too large to
// be held whole in the maps has entries outside them.
const StoreBase::Item* Prefs::Unheld(int section, std::string_view key) const {
  if (held_) return nullptr;
  const StoreBase::Item* item = base_->Find(section, key);
  return item && StoreBase::Fits(*item) ? item : nullptr;
}

int Prefs::GetInt(std::string_view key, int def) const {
  if (const auto it = ints_.find(key); it != ints_.end()) return it->second.value;
  const auto* item = Unheld(0, key);
  return item ? base_->Int(*item) : def;
}

float Prefs::GetFloat(std::string_view key, float def) const {
  if (const auto it = floats_.find(key); it != floats_.end()) return it->second.value;
  const auto* item = Unheld(1, key);
  return item ? base_->Float(*item) : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) const {
  if (const auto it = strings_.find(key); it != strings_.end()) return it->second.value;
  const auto* item = Unheld(2, key);
  return std::string(item ? base_->String(*item) : def);
}

template <class T>
void Prefs::Changes(Map<T>&, Changed<T>& changed, typename Map<T>::iterator it) {
  if (it->second.changed) return;
  it->second.changed = true;
  changed.push_back(&*it);
}

void Prefs::SetInt(std::string_view key, int value) {
  auto it = ints_.find(key);
  if (it == ints_.end()) {
    if (const auto* item = Unheld(0, key); item && base_->Int(*item) == value) return;
    it = Insert(ints_, spareInts_, key, value);
  } else {
    if (it->second.value == value) return;
    it->second.value = value;
  }
  Changes(ints_, changedInts_, it);
}

void Prefs::SetFloat(std::string_view key, float value) {
  auto it = floats_.find(key);
  // Bitwise, so that 0 -> -0 is a change and NaN -> the same NaN is not.
  if (it == floats_.end()) {
    const auto* item = Unheld(1, key);
    if (item && FloatBits(base_->Float(*item)) == FloatBits(value)) return;
    it = Insert(floats_, spareFloats_, key, value);
  } else {
    if (FloatBits(it->second.value) == FloatBits(value)) return;
    it->second.value = value;
  }
  Changes(floats_, changedFloats_, it);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  auto it = strings_.find(key);
  if (it == strings_.end()) {
    if (const auto* item = Unheld(2, key); item && base_->String(*item) == value) return;
    it = Insert(strings_, spareStrings_, key, value);
  } else {
    if (it->second.value == value) return;
    it->second.value.assign(value);
  }
  Changes(strings_, changedStrings_, it);
}

// --- The file's text ----------------------------------------------------------

void Prefs::Clear() {
  ints_.clear();
  floats_.clear();
  strings_.clear();
  changedInts_.clear();
  changedFloats_.clear();
  changedStrings_.clear();
  base_ = std::make_shared<const StoreBase>();
  held_ = true;
}

bool Prefs::Parse(std::string_view text, std::string& whatIsWrong) {
  return Read(std::string(text), whatIsWrong);
}

bool Prefs::Read(std::string text, std::string& whatIsWrong) {
  Clear();
  // The game's own file goes straight into the base; anything else (what
  // this game does not understand, spaces inside entries, escapes, damage)
  // through the full parser, which also says what is wrong.
  auto base = std::make_shared<StoreBase>();
  if (!detail::ReadPlainStore(text, *base)) {
    *base = {};
    if (!ReadDocument(text, *base, whatIsWrong)) return false;
  }
  base_ = base;
  // An ordinary store is held whole in the maps: its keys then cost one hash
  // lookup and no write of one allocates.
  held_ = base->Size() <= kHeldEntries;
  if (!held_) return true;
  for (const auto& item : base->items[0])
    if (StoreBase::Fits(item)) ints_.emplace(base->Key(item), Entry<int32_t>{base->Int(item)});
  for (const auto& item : base->items[1])
    if (StoreBase::Fits(item)) floats_.emplace(base->Key(item), Entry<float>{base->Float(item)});
  for (const auto& item : base->items[2])
    if (StoreBase::Fits(item))
      strings_.emplace(base->Key(item), Entry<std::string>{std::string(base->String(item))});
  return true;
}

bool Prefs::ReadDocument(std::string_view text, StoreBase& base, std::string& whatIsWrong) {
  json doc;
  if (!ParseJson(text, doc, whatIsWrong)) return false;
  if (!doc.is_object()) {
    whatIsWrong = std::string("the top level is ") + doc.type_name() + ", not an object";
    return false;
  }
  for (const char* section : kSections) {
    const auto it = doc.find(section);
    if (it != doc.end() && !it->is_object()) {
      whatIsWrong = "section " + Quoted(section) + " is " + it->type_name() + ", not an object";
      return false;
    }
  }

  // What does not fit is kept as it is, with a line for each (up to a few).
  int keptCount = 0;
  const std::string where = "preferences file " + Quoted(path_) + ": ";
  auto note = [&](const std::string& why) {
    if (log_ && ++keptCount <= kMaxKeptWarnings) log_->Warning(where + why);
  };
  for (const auto& [name, section] : doc.items()) {
    if (name == "int" || name == "float" || name == "string") continue;
    base.kept.push_back({name, JsonMember(name, section)});
    note("section " + Quoted(name) + " is not one this game uses; kept as it is");
  }
  constexpr const char* kKinds[] = {"an int", "a float", "text"};
  auto odd = [&](int i, const std::string& key, const json& v) {
    note(std::string(kSections[i]) + " " + Quoted(key) + " holds " + Holds(v, i) + ", not " +
         kKinds[i] + "; kept as it is and read as absent");
    base.Add(i, key, JsonMember(key, v), 0, {}, false);
  };
  for (int i = 0; i < 3; ++i) {
    const auto section = doc.find(kSections[i]);
    if (section == doc.end()) continue;
    base.items[i].reserve(section->size());
    for (const auto& [key, v] : section->items()) {
      int32_t n;
      float f;
      if (i == 0 && IntFromJson(v, n)) {
        base.Add(0, key, detail::IntMember(key, n), static_cast<uint32_t>(n), {}, true);
      } else if (i == 1 && FloatFromJson(v, f)) {
        base.Add(1, key, detail::FloatMember(key, f), FloatBits(f), {}, true);
      } else if (i == 2 && v.is_string()) {
        base.Add(2, key, JsonMember(key, v), 0, v.get_ref<const std::string&>(), true);
      } else {
        odd(i, key, v);
      }
    }
  }
  if (log_ && keptCount > kMaxKeptWarnings) {
    const int more = keptCount - kMaxKeptWarnings;
    log_->Warning(where + std::to_string(more) + " more " + (more == 1 ? "entry" : "entries") +
                  " this game does not use kept as they are");
  }
  return true;
}

std::string Prefs::ToText() const {
  detail::Overlay overlays[3];
  for (const auto& [k, v] : ints_) overlays[0].emplace(k, detail::IntMember(k, v.value));
  for (const auto& [k, v] : floats_) overlays[1].emplace(k, detail::FloatMember(k, v.value));
  for (const auto& [k, v] : strings_) overlays[2].emplace(k, detail::StringMember(k, v.value));
  return detail::WholeText(*base_, overlays);
}

}  // namespace tw
