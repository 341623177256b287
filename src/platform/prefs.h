// The preferences store: int (32-bit), float and string values by key, kept in
// memory and saved as one JSON file {"int":{...},"float":{...},"string":{...}}.
// Reads and writes cost a hash lookup; nothing touches the disk until Flush()
// or Tick(). Open(path, log) once at start-up, call Tick(now) every frame, and
// Flush() on scene loads, on going to the background and on quit. A store that
// was never opened lives in memory only (tests, benchmarks).
//
// The player's data is kept safe:
//   - one process per store: Open takes an advisory lock (flock) on
//     "<file>.lock" beside the file and holds it while the store is open; a
//     second instance is refused (InUse()) and reads and writes nothing;
//   - what this game does not understand (other sections, entries whose value
//     is not of their section's kind) is written back exactly as read, until
//     the game sets that key itself; meanwhile the key reads as absent;
//   - only a regular file is the store: a symbolic link is followed (its
//     target is written, the link stays); a folder, FIFO, device or socket is
//     refused and the store lives in memory; a read-only file is read and
//     never replaced; a rewrite keeps the file's permissions.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tw {

class Log;

class Prefs {
 public:
  // Flush() writes at most this often when driven by Tick().
  static constexpr double kFlushInterval = 0.25;  // seconds, unscaled
  // A store file larger than this is damaged.
  static constexpr size_t kMaxFileBytes = 16u << 20;

  Prefs();
  ~Prefs();  // lets go of the lock
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Reads. A key holding a value of another kind counts as absent for this
  // kind: each kind has its own keys. Keys are case-sensitive.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;

  // Writes. Writing the value a key already holds leaves the store clean.
  // Only the first write of a new key allocates (and it replaces what the
  // file held under that key and kind that this game did not understand).
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // Takes the file at `path` for this process, loads it (replacing what the
  // store held) and saves there from now on. True when the file was read, or
  // there is none yet (a fresh install), and will be saved. False, with one
  // line in the log, when it will not be saved:
  //   - a file that cannot be read or parsed: renamed to
  //     "<path>.damaged-<unix time>[-n]" (never overwriting anything) and the
  //     store starts empty, saved from now on;
  //   - not a regular file (a folder, FIFO, device, socket): never opened
  //     for writing, renamed or waited on; the store lives in memory;
  //   - a read-only file (a warning): read, and never replaced.
  // False without a line when another process holds the store (InUse()): the
  // store then read nothing and writes nothing. `log` must outlive the store.
  bool Open(const std::string& path, Log& log);
  // Reads the file at `path` as it is now, for tools and tests: takes no lock,
  // moves nothing aside and never writes. False when it cannot be read.
  bool OpenReadOnly(const std::string& path, Log& log);

  // Open found the store held by another process, whose id is Holder() (0
  // when it could not be told).
  bool InUse() const { return inUse_; }
  int Holder() const { return holder_; }

  // Writes the file if anything changed since the last write: a temporary file
  // beside it, synced to disk, then renamed over it, so a crash leaves either
  // the old or the new file. A failed write logs one error line (not again
  // until a write succeeds) and keeps every value in memory for the next try.
  // Does nothing for a store that is not saved.
  void Flush();
  // Call every frame with the unscaled clock: flushes when the store is dirty
  // and kFlushInterval has passed since the last flush.
  void Tick(double unscaledNow);

  bool Dirty() const { return dirty_; }
  // Good writes of the file so far: where files need one more step to last
  // (the web build's IndexedDB), that step follows each new one.
  uint64_t Writes() const { return writes_; }
  // The last write failed (and SaveError() says why): changes made since the
  // last good write are not on disk. Check after the final Flush().
  bool SaveFailed() const { return writeFailing_; }
  const std::string& SaveError() const { return saveError_; }
  const std::string& Path() const { return path_; }  // as given to Open
  // The file the store is saved to, links followed; empty when the store
  // lives in memory (never opened, or its path was refused).
  const std::string& SavedTo() const { return target_; }

  // The store's file format, for tests and tools. Parse replaces the values
  // with those of `text` and returns false, with `whatIsWrong` set and the
  // store empty, when the text is not a store. ToText gives the text Flush
  // writes.
  bool Parse(std::string_view text, std::string& whatIsWrong);
  std::string ToText() const;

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
  struct Kept;  // what the file held that this game does not understand
  enum class Lock { Held, InUse, Unavailable };

  static std::string Quoted(std::string_view s);  // "s", for messages
  void Reset(const std::string& path, Log& log);
  void Clear();
  void Forget(std::string_view section, std::string_view key);
  bool CreateFolder(std::string& whatIsWrong) const;
  Lock TakeLock(std::string& whatIsWrong);
  void ReleaseLock();
  bool WriteFile(std::string& whatIsWrong) const;
  void RemoveStaleTemporaries() const;

  Map<int32_t> ints_;
  Map<float> floats_;
  Map<std::string> strings_;
  // Entries made ahead, with room in their strings, for keys written for the
  // first time: such a write in play (a first boost of a kind) then takes no
  // memory.
  std::vector<Map<int32_t>::node_type> spareInts_;
  std::vector<Map<float>::node_type> spareFloats_;
  std::vector<Map<std::string>::node_type> spareStrings_;
  std::unique_ptr<Kept> kept_;  // null while nothing is kept

  std::string path_;           // as given to Open; empty: never opened
  std::string target_;         // the file written (links followed); empty: memory only
  Log* log_ = nullptr;         // set by Open
  int lockFd_ = -1;            // "<target_>.lock", flock'ed while this store is open
  bool lockPending_ = false;   // the lock file could not be made yet: try again before writing
  bool inUse_ = false;         // another process holds the store
  int holder_ = 0;             // its process id, when it wrote one
  bool dirty_ = false;         // something changed since the last successful write
  bool writeFailing_ = false;  // the last write failed and was logged
  std::string saveError_;      // why, when it did
  double lastNow_ = 0;         // latest clock seen by Tick
  double lastFlush_ = 0;       // clock of the last flush attempt
  uint64_t writes_ = 0;
  bool flushedOnce_ = false;
};

}  // namespace tw
