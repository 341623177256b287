// The store's file as read (see detail/prefs_base.h): the reader of the
// game's own shape, the order of the keys, and the text a save writes.
#include "platform/detail/prefs_base.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/detail/prefs_writer.h"

namespace tw::detail {

namespace {

using nlohmann::json;

// Bytes that are not UTF-8 cannot be stored in JSON; they become U+FFFD.
void Append(std::string& out, const json& v) {
  out += v.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The length of the UTF-8 sequence at `p` as JSON takes it (no overlong
// forms, no surrogates, nothing past U+10FFFF); 0 when there is none.
size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
  auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  const unsigned c = p[0];
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// The bytes of `x` that end a plain string or need a closer look (a quote, a
// backslash, a control character, anything not ASCII), each as its top bit;
// the lowest one set is always such a byte.
uint64_t Special(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  auto zero = [&](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  return zero(x ^ (kOnes * '"')) | zero(x ^ (kOnes * '\\')) | ((x - kOnes * 0x20) & ~x & kHigh) |
         (x & kHigh);
}

// How many colons `text` holds, eight bytes at a time.
size_t Colons(const std::string& text) {
  constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7F, kHigh = ~kLow;
  size_t n = 0, i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t x;
    std::memcpy(&x, text.data() + i, sizeof x);
    x ^= 0x3A3A3A3A3A3A3A3A;                                     // a colon is now a zero byte
    const uint64_t nonzero = (((x & kLow) + kLow) | x) & kHigh;  // exactly, per byte
    n += 8 - static_cast<size_t>(((nonzero >> 7) * 0x0101010101010101) >> 56);  // their sum
  }
  for (; i < text.size(); ++i) n += text[i] == ':';
  return n;
}

// Walks the text of a store of the game's own shape; every "false" means
// "not that shape", never "not JSON": the full parser decides that.
class PlainReader {
 public:
  PlainReader(const std::string& text)
      : begin_(reinterpret_cast<const unsigned char*>(text.data())),
        p_(begin_),
        end_(begin_ + text.size()) {}

  void Space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Eat(char c) {
    Space();
    if (p_ == end_ || *p_ != static_cast<unsigned char>(c)) return false;
    ++p_;
    return true;
  }
  bool AtEnd() {
    Space();
    return p_ == end_;
  }
  bool Next(char c) {
    Space();
    return p_ < end_ && *p_ == static_cast<unsigned char>(c);
  }
  uint32_t Offset() const { return static_cast<uint32_t>(p_ - begin_); }

  // A string with no escapes; `at` and `length` say where its characters are.
  bool PlainString(uint32_t& at, uint32_t& length) {
    if (p_ == end_ || *p_ != '"') return false;
    const unsigned char* s = ++p_;
    while (p_ < end_) {
      // Eight plain characters at a time, up to the first that needs a look.
      if constexpr (std::endian::native == std::endian::little) {
        while (end_ - p_ >= 8) {
          uint64_t x;
          std::memcpy(&x, p_, sizeof x);
          if (const uint64_t m = Special(x)) {
            p_ += std::countr_zero(m) / 8;
            break;
          }
          p_ += 8;
        }
        if (p_ == end_) break;
      }
      const unsigned c = *p_;
      if (c == '"') {
        at = static_cast<uint32_t>(s - begin_);
        length = static_cast<uint32_t>(p_ - s);
        ++p_;
        return true;
      }
      if (c < 0x80) {
        if (c == '\\' || c < 0x20) return false;
        ++p_;
        continue;
      }
      const size_t n = Utf8Length(p_, end_);
      if (n == 0) return false;
      p_ += n;
    }
    return false;
  }

  // A whole number as the game writes it: no sign on 0, no leading zeros,
  // within 32 bits.
  bool PlainInt(int32_t& out) {
    const bool negative = p_ < end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    if (*p_ == '0') {
      ++p_;
      out = 0;
      return !negative && !Digit();
    }
    int64_t v = 0;
    for (int digits = 0; Digit(); ++digits) {
      if (digits == 10) return false;
      v = v * 10 + (*p_++ - '0');
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return false;
    out = static_cast<int32_t>(v);
    return true;
  }

  // A float as the game writes it (FloatText), number or string.
  bool PlainFloat(float& out) {
    const unsigned char* s = p_;
    if (p_ < end_ && *p_ == '"') {
      uint32_t at, length;
      if (!PlainString(at, length)) return false;
      const std::string_view word(reinterpret_cast<const char*>(begin_) + at, length);
      if (word == "nan")
        out = std::numeric_limits<float>::quiet_NaN();
      else if (word == "inf")
        out = std::numeric_limits<float>::infinity();
      else if (word == "-inf")
        out = -std::numeric_limits<float>::infinity();
      else
        return false;
      return true;
    }
    while (p_ < end_ &&
           (Digit() || *p_ == '-' || *p_ == '+' || *p_ == '.' || *p_ == 'e' || *p_ == 'E'))
      ++p_;
    char number[40];
    const size_t length = static_cast<size_t>(p_ - s);
    if (length == 0 || length >= sizeof number) return false;
    std::memcpy(number, s, length);
    number[length] = '\0';
    char* stop = nullptr;
    const float f = static_cast<float>(std::strtod(number, &stop));
    if (stop != number + length || !std::isfinite(f)) return false;
    // Only the text the game would write back: anything else is read the
    // way the full reader reads it.
    if (FloatText(f) != std::string_view(number, length)) return false;
    out = f;
    return true;
  }

 private:
  bool Digit() const { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; }

  const unsigned char* begin_;
  const unsigned char* p_;
  const unsigned char* end_;
};

}  // namespace

// --- The base -------------------------------------------------------------------

float StoreBase::Float(const Item& it) const {
  float f;
  std::memcpy(&f, &it.value, sizeof f);
  return f;
}

const StoreBase::Item* StoreBase::Find(int section, std::string_view key) const {
  const auto& list = items[section];
  const auto it = std::lower_bound(list.begin(), list.end(), key,
                                   [&](const Item& i, auto k) { return Key(i) < k; });
  return it != list.end() && Key(*it) == key ? &*it : nullptr;
}

void StoreBase::Add(int section, std::string_view key, std::string_view member, uint32_t value,
                    std::string_view string, bool fits) {
  Item it{};
  text += key;
  it.member = static_cast<uint32_t>(text.size());
  it.memberLength = static_cast<uint32_t>(member.size());
  text += member;
  it.key = static_cast<uint32_t>(key.size()) | kApart | (fits ? 0 : kOdd);
  it.value = value;
  if (section == 2 && fits) {
    text += string;
    it.value = static_cast<uint32_t>(string.size());
  }
  memberBytes += member.size();
  items[section].push_back(it);
}

// --- Values as text -------------------------------------------------------------

std::string JsonMember(std::string_view key, const json& value) {
  std::string m;
  Append(m, json(key));
  m += ':';
  Append(m, value);
  return m;
}

std::string IntMember(std::string_view key, int32_t value) { return JsonMember(key, value); }
std::string FloatMember(std::string_view key, float value) {
  return JsonMember(key, FloatToJson(value));
}
std::string StringMember(std::string_view key, std::string_view value) {
  return JsonMember(key, json(value));
}
std::string FloatText(float f) {
  std::string s;
  Append(s, FloatToJson(f));
  return s;
}

// --- The game's own shape -------------------------------------------------------

namespace {

bool ReadPlain(StoreBase& base) {
  PlainReader r(base.text);
  // Each entry has a colon: room for as many as there are, made once.
  const size_t room = Colons(base.text);
  if (!r.Eat('{')) return false;
  bool seen[3] = {};
  if (!r.Eat('}')) {
    do {
      r.Space();
      uint32_t at, length;
      if (!r.PlainString(at, length)) return false;
      const std::string_view name(base.text.data() + at, length);
      int section = 0;
      while (section < 3 && name != kSections[section]) ++section;
      if (section == 3 || seen[section]) return false;  // not ours, or twice
      seen[section] = true;
      if (!r.Eat(':') || !r.Eat('{')) return false;
      auto& items = base.items[section];
      items.reserve(room);
      if (r.Eat('}')) continue;
      do {
        r.Space();
        StoreBase::Item it{};
        it.member = r.Offset();
        uint32_t at, length;
        if (!r.PlainString(at, length) || !r.Next(':')) return false;
        it.key = length;
        // No space inside an entry: it is written back as it stands.
        if (r.Offset() != at + length + 1) return false;
        r.Eat(':');
        switch (section) {
          case 0: {
            int32_t i;
            if (!r.PlainInt(i)) return false;
            it.value = static_cast<uint32_t>(i);
            break;
          }
          case 1: {
            float f;
            if (!r.PlainFloat(f)) return false;
            std::memcpy(&it.value, &f, sizeof f);
            break;
          }
          default:
            if (!r.PlainString(at, length)) return false;
            break;
        }
        it.memberLength = r.Offset() - it.member;
        base.memberBytes += it.memberLength;
        items.push_back(it);
      } while (r.Eat(','));
      if (!r.Eat('}')) return false;
    } while (r.Eat(','));
    if (!r.Eat('}')) return false;
  }
  if (!r.AtEnd()) return false;
  return std::all_of(base.items.begin(), base.items.end(),
                     [&](StoreBase::Items& items) { return PutInOrder(base, items); });
}

}  // namespace

bool ReadPlainStore(std::string& text, StoreBase& base) {
  if (text.size() >= std::numeric_limits<uint32_t>::max()) return false;
  base = {};
  base.text = std::move(text);
  if (ReadPlain(base)) return true;
  text = std::move(base.text);
  return false;
}

// --- The text -------------------------------------------------------------------

void StoreText::Start(const StoreBase& base, const Overlay (&overlays)[3]) {
  base_ = &base;
  overlays_ = overlays;
  tops_.clear();
  for (int s = 0; s < 3; ++s) tops_.push_back({kSections[s], s, 0});
  for (size_t k = 0; k < base.kept.size(); ++k) tops_.push_back({base.kept[k].name, -1, k});
  std::sort(tops_.begin(), tops_.end(), [](const Top& a, const Top& b) { return a.name < b.name; });
  top_ = 0;
  inSection_ = false;
  first_ = true;
  size_t room = base.memberBytes + base.Size() + 64;
  for (const auto& k : base.kept) room += k.member.size() + 1;
  for (int s = 0; s < 3; ++s)
    for (const auto& [key, member] : overlays[s]) room += member.size() + 1;
  out_.clear();
  out_.reserve(room);
  AdviseHugePages(out_.data(), out_.capacity());
  out_ += '{';
}

bool StoreText::Continue(size_t budget) {
  for (; top_ < tops_.size(); ++top_) {
    const Top& t = tops_[top_];
    if (!inSection_) {
      if (top_ > 0) out_ += ',';
      if (t.section < 0) {
        out_ += base_->kept[t.kept].member;
        continue;
      }
      out_ += '"';
      out_ += t.name;
      out_ += "\":{";
      inSection_ = true;
      first_ = true;
      item_ = 0;
      over_ = overlays_[t.section].cbegin();
    }
    const auto& items = base_->items[t.section];
    const Overlay& overlay = overlays_[t.section];
    const char* text = base_->text.data();
    while (item_ < items.size() || over_ != overlay.cend()) {
      if (budget == 0) return false;
      // The file's entries before the game's next one go as they were read:
      // those that lie side by side in its text, in one piece.
      size_t until = items.size();
      if (over_ != overlay.cend()) {
        const std::string_view next = over_->first;
        until = static_cast<size_t>(
            std::lower_bound(
                items.begin() + static_cast<ptrdiff_t>(item_), items.end(), next,
                [&](const StoreBase::Item& i, std::string_view k) { return base_->Key(i) < k; }) -
            items.begin());
      }
      if (item_ < until) {
        const size_t start = item_, last = until - item_ > budget ? item_ + budget : until;
        while (item_ < last) {
          const StoreBase::Item& from = items[item_];
          uint32_t end = from.member + from.memberLength;
          for (++item_; item_ < last; ++item_) {
            const StoreBase::Item& it = items[item_];
            // Entries the plain reader read, a comma apart.
            if (((it.key | from.key) & StoreBase::kApart) || it.member != end + 1) break;
            end = it.member + it.memberLength;
          }
          if (!first_) out_ += ',';
          first_ = false;
          out_.append(text + from.member, end - from.member);
        }
        budget -= item_ - start;
        continue;
      }
      // The game's value goes in place of what the file held there.
      --budget;
      if (item_ < items.size() && base_->Key(items[item_]) == over_->first) ++item_;
      if (!first_) out_ += ',';
      first_ = false;
      out_ += over_->second;
      ++over_;
    }
    out_ += '}';
    inSection_ = false;
  }
  out_ += "}\n";
  return true;
}

std::string WholeText(const StoreBase& base, const Overlay (&overlays)[3]) {
  StoreText t;
  t.Start(base, overlays);
  t.Continue(SIZE_MAX);
  return std::move(t.Text());
}

}  // namespace tw::detail
