// The order of a huge store's keys (see detail/prefs_base.h): a file another
// program wrote may hold a million keys in any order, and the game writes
// them in order. Where there are threads, the work is shared by a few.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/detail/prefs_base.h"
#include "platform/threads.h"

namespace tw::detail {

namespace {

using Item = StoreBase::Item;
template <class T>
using List = std::vector<T, UninitialisedAllocator<T>>;

// Fewer entries than this are put in order on one thread.
constexpr size_t kShared = 1 << 16;
constexpr size_t kMostPieces = 4;

size_t Pieces(size_t n) {
  if constexpr (!kHaveThreads) return 1;
  if (n < kShared) return 1;
  return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMostPieces);
}

// fn(piece, begin, end) over [0, n) cut into `pieces`, all at once.
template <class F>
void InPieces(size_t n, size_t pieces, F fn) {
  std::vector<std::thread> helpers;
  for (size_t p = 1; p < pieces; ++p)
    helpers.emplace_back([&, p] { fn(p, n * p / pieces, n * (p + 1) / pieces); });
  fn(0, 0, n / pieces);
  for (std::thread& t : helpers) t.join();
}

}  // namespace

bool PutInOrder(const StoreBase& base, StoreBase::Items& items) {
  const size_t n = items.size();
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) {
    const int c = base.Key(items[i - 1]).compare(base.Key(items[i]));
    if (c == 0) return false;
    sorted = c < 0;
  }
  if (sorted) return true;

  // Each entry becomes one number: the first bytes of its key, each ranked
  // among the values that place holds (so that a million keys of digits take
  // few bits), above its index. Those numbers are sorted a digit at a time,
  // then the entries that share those bytes by their whole keys.
  const size_t pieces = Pieces(n);
  List<uint64_t> a(n), b(n);
  std::vector<std::array<std::array<uint32_t, 256>, 8>> counts(pieces);
  InPieces(n, pieces, [&](size_t p, size_t begin, size_t end) {
    auto& count = counts[p];
    for (auto& place : count) place.fill(0);
    for (size_t i = begin; i < end; ++i) {
      const std::string_view key = base.Key(items[i]);
      uint64_t bytes = 0;
      for (size_t place = 0; place < 8; ++place) {
        const unsigned v = place < key.size() ? static_cast<unsigned char>(key[place]) : 0;
        ++count[place][v];
        bytes = bytes << 8 | v;
      }
      a[i] = bytes;
    }
  });
  int indexBits = 1;
  while (indexBits < 32 && (uint64_t{1} << indexBits) < n) ++indexBits;
  uint32_t rank[8][256], distinct[8];
  for (int place = 0; place < 8; ++place) {
    distinct[place] = 0;
    for (int v = 0; v < 256; ++v) {
      bool held = false;
      for (const auto& count : counts) held = held || count[place][v] != 0;
      rank[place][v] = held ? distinct[place]++ : 0;
    }
  }
  // As many places as fit above the index; plain keys hold no NUL, so keys
  // of at most that many bytes are equal exactly when their numbers are.
  const uint64_t room = uint64_t{1} << (64 - indexBits);
  uint64_t span = 1;
  int places = 0;
  while (places < 8 && span <= room / distinct[places]) span *= distinct[places++];
  InPieces(n, pieces, [&](size_t, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      uint64_t ranked = 0;
      for (int place = 0; place < places; ++place)
        ranked = ranked * distinct[place] + rank[place][(a[i] >> (56 - 8 * place)) & 0xFF];
      a[i] = ranked << indexBits | i;
    }
  });

  // Least significant digit first; each piece counts its own entries, then
  // moves them to where its share of each digit begins.
  int bits = 0;
  while (bits < 64 && (uint64_t{1} << bits) < span) ++bits;
  constexpr int kDigitBits = 11;
  constexpr size_t kDigits = size_t{1} << kDigitBits;
  std::vector<std::vector<uint32_t>> at(pieces, std::vector<uint32_t>(kDigits));
  for (int low = indexBits; low < indexBits + bits; low += kDigitBits) {
    auto digit = [&](uint64_t r) { return (r >> low) & (kDigits - 1); };
    InPieces(n, pieces, [&](size_t p, size_t begin, size_t end) {
      std::fill(at[p].begin(), at[p].end(), 0);
      for (size_t i = begin; i < end; ++i) ++at[p][digit(a[i])];
    });
    uint32_t next = 0;
    for (size_t d = 0; d < kDigits; ++d)
      for (size_t p = 0; p < pieces; ++p) {
        const uint32_t here = at[p][d];
        at[p][d] = next;
        next += here;
      }
    InPieces(n, pieces, [&](size_t p, size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) b[at[p][digit(a[i])]++] = a[i];
    });
    a.swap(b);
  }
  List<uint64_t>().swap(b);

  const uint64_t indexMask = (uint64_t{1} << indexBits) - 1;
  auto key = [&](uint64_t r) { return base.Key(items[r & indexMask]); };
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && a[j] >> indexBits == a[i] >> indexBits) ++j;
    if (j - i > 1) {
      std::sort(a.begin() + static_cast<ptrdiff_t>(i), a.begin() + static_cast<ptrdiff_t>(j),
                [&](uint64_t x, uint64_t y) { return key(x) < key(y); });
      for (size_t k = i + 1; k < j; ++k)
        if (key(a[k - 1]) == key(a[k])) return false;
    }
    i = j;
  }
  // The entries in that order: each read is independent of the last, so
  // the reads overlap.
  StoreBase::Items ordered(n);
  InPieces(n, pieces, [&](size_t, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) ordered[i] = items[a[i] & indexMask];
  });
  items.swap(ordered);
  return true;
}

}  // namespace tw::detail
