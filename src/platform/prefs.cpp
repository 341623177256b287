// The store's values and the text of its file. The file itself (opening it,
// the lock, writing it safely) is prefs_file.cpp.
#include "platform/prefs.h"

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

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
using detail::kSections;
using detail::Quoted;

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

// What the file held that this game does not understand, written back as it
// was read: whole sections by name, and per known section the entries whose
// value is not of that section's kind.
struct Prefs::Kept {
  json sections = json::object();
  json entries[3] = {json::object(), json::object(), json::object()};  // as kSections
};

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

Prefs::Prefs() {
  MakeSpares(ints_, spareInts_);
  MakeSpares(floats_, spareFloats_);
  MakeSpares(strings_, spareStrings_);
  changedInts_.reserve(kChangedRoom);
  changedFloats_.reserve(kChangedRoom);
  changedStrings_.reserve(kChangedRoom);
}
Prefs::~Prefs() = default;  // the writer writes what it was handed, then lets go of the lock

// --- Reads and writes ---------------------------------------------------------

int Prefs::GetInt(std::string_view key, int def) const {
  const auto it = ints_.find(key);
  return it == ints_.end() ? def : it->second.value;
}

float Prefs::GetFloat(std::string_view key, float def) const {
  const auto it = floats_.find(key);
  return it == floats_.end() ? def : it->second.value;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) const {
  const auto it = strings_.find(key);
  return it == strings_.end() ? std::string(def) : it->second.value;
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
    it = Insert(ints_, spareInts_, key, value);
    if (kept_) Forget("int", key);
  } else {
    if (it->second.value == value) return;
    it->second.value = value;
  }
  Changes(ints_, changedInts_, it);
}

void Prefs::SetFloat(std::string_view key, float value) {
  auto it = floats_.find(key);
  if (it == floats_.end()) {
    it = Insert(floats_, spareFloats_, key, value);
    if (kept_) Forget("float", key);
  } else {
    // Bitwise, so that 0 -> -0 is a change and NaN -> the same NaN is not.
    if (FloatBits(it->second.value) == FloatBits(value)) return;
    it->second.value = value;
  }
  Changes(floats_, changedFloats_, it);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  auto it = strings_.find(key);
  if (it == strings_.end()) {
    it = Insert(strings_, spareStrings_, key, value);
    if (kept_) Forget("string", key);
  } else {
    if (it->second.value == value) return;
    it->second.value.assign(value);
  }
  Changes(strings_, changedStrings_, it);
}

// The game has set `key` of `section` itself: what the file held there goes.
void Prefs::Forget(std::string_view section, std::string_view key) {
  for (int i = 0; i < 3; ++i)
    if (section == kSections[i]) kept_->entries[i].erase(std::string(key));
}

// --- The file's text ----------------------------------------------------------

void Prefs::Clear() {
  ints_.clear();
  floats_.clear();
  strings_.clear();
  changedInts_.clear();
  changedFloats_.clear();
  changedStrings_.clear();
  kept_.reset();
}

bool Prefs::Parse(std::string_view text, std::string& whatIsWrong) {
  Clear();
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
  auto kept = [&]() -> Kept& {
    if (!kept_) kept_ = std::make_unique<Kept>();
    return *kept_;
  };
  auto note = [&](const std::string& why) {
    if (log_ && ++keptCount <= kMaxKeptWarnings) log_->Warning(where + why);
  };
  for (auto& [name, section] : doc.items()) {
    if (name == "int" || name == "float" || name == "string") continue;
    kept().sections[name] = std::move(section);
    note("section " + Quoted(name) + " is not one this game uses; kept as it is");
  }
  constexpr const char* kKinds[] = {"an int", "a float", "text"};
  auto odd = [&](int i, const std::string& key, json& v) {
    note(std::string(kSections[i]) + " " + Quoted(key) + " holds " + Holds(v, i) + ", not " +
         kKinds[i] + "; kept as it is and read as absent");
    kept().entries[i][key] = std::move(v);
  };
  // A huge store is read without growing its maps entry by entry.
  if (const auto it = doc.find("int"); it != doc.end()) ints_.reserve(it->size());
  if (const auto it = doc.find("float"); it != doc.end()) floats_.reserve(it->size());
  if (const auto it = doc.find("string"); it != doc.end()) strings_.reserve(it->size());
  if (const auto it = doc.find("int"); it != doc.end()) {
    for (auto& [key, v] : it->items()) {
      int32_t i;
      if (IntFromJson(v, i))
        ints_.emplace(key, Entry<int32_t>{i});
      else
        odd(0, key, v);
    }
  }
  if (const auto it = doc.find("float"); it != doc.end()) {
    for (auto& [key, v] : it->items()) {
      float f;
      if (FloatFromJson(v, f))
        floats_.emplace(key, Entry<float>{f});
      else
        odd(1, key, v);
    }
  }
  if (const auto it = doc.find("string"); it != doc.end()) {
    for (auto& [key, v] : it->items()) {
      if (v.is_string())
        strings_.emplace(key, Entry<std::string>{v.get<std::string>()});
      else
        odd(2, key, v);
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
  json doc = {{"int", json::object()}, {"float", json::object()}, {"string", json::object()}};
  if (kept_) {
    for (const auto& [name, section] : kept_->sections.items()) doc[name] = section;
    for (int i = 0; i < 3; ++i)
      for (const auto& [key, v] : kept_->entries[i].items()) doc[kSections[i]][key] = v;
  }
  for (const auto& [k, v] : ints_) doc["int"][k] = v.value;
  for (const auto& [k, v] : floats_) doc["float"][k] = FloatToJson(v.value);
  for (const auto& [k, v] : strings_) doc["string"][k] = v.value;
  return detail::StoreText(doc);
}

}  // namespace tw
