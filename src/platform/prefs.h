// The preferences store: int (32-bit), float and string values by key, kept in
// memory and saved as one JSON file {"int":{...},"float":{...},"string":{...}}.
// Reads and writes cost a hash lookup; nothing touches the disk until Flush()
// or Tick(). Open(path, log) once at start-up, call Tick(now) every frame, and
// Flush() on scene loads, on going to the background and on quit. A store that
// was never opened lives in memory only (tests, benchmarks).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tw {

class Log;

class Prefs {
 public:
  // Flush() writes at most this often when driven by Tick().
  static constexpr double kFlushInterval = 0.25;  // seconds, unscaled

  Prefs() = default;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Reads. A key holding a value of another kind counts as absent for this
  // kind: each kind has its own keys. Keys are case-sensitive.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;

  // Writes. Writing the value a key already holds leaves the store clean.
  // Only the first write of a new key allocates.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // Loads the file at `path`, replacing what the store held, and saves there
  // from now on. A missing file is a fresh install. A file that cannot be read
  // or parsed is logged as one error line and renamed to
  // "<path>.damaged-<unix time>[-n]" (never overwriting anything); the store
  // then starts empty. Returns false in that case. `log` must outlive the store.
  bool Open(const std::string& path, Log& log);

  // Writes the file if anything changed since the last write: a temporary file
  // beside it, synced to disk, then renamed over it, so a crash leaves either
  // the old or the new file. A failed write logs one error line (not again
  // until a write succeeds) and keeps every value in memory for the next try.
  // Does nothing for a store that was never opened.
  void Flush();
  // Call every frame with the unscaled clock: flushes when the store is dirty
  // and kFlushInterval has passed since the last flush.
  void Tick(double unscaledNow);

  bool Dirty() const { return dirty_; }
  const std::string& Path() const { return path_; }

  // The per-user data file: $XDG_DATA_HOME/twinwalls/prefs.json, else
  // ~/.local/share/twinwalls/prefs.json. Empty when no home folder is known.
  static std::string DefaultPath();

 private:
  // Lets the maps be searched with a string_view, so no read or write of an
  // existing key builds a std::string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class T>
  using Map = std::unordered_map<std::string, T, KeyHash, std::equal_to<>>;

  void Clear();
  bool Load(const std::string& text, std::string& whatIsWrong);
  bool WriteFile(std::string& whatIsWrong) const;
  void RemoveStaleTemporaries() const;

  Map<int32_t> ints_;
  Map<float> floats_;
  Map<std::string> strings_;

  std::string path_;        // empty: memory only
  Log* log_ = nullptr;      // set by Open
  bool dirty_ = false;      // something changed since the last successful write
  bool writeFailing_ = false;  // the last write failed and was logged
  double lastNow_ = 0;      // latest clock seen by Tick
  double lastFlush_ = 0;    // clock of the last flush attempt
  bool flushedOnce_ = false;
};

}  // namespace tw
