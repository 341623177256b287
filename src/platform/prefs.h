// The preferences store: int (32-bit), float and string values by key, kept in
// memory and saved as one JSON file {"int":{...},"float":{...},"string":{...}}.
// Reads and writes of the game's own keys cost a hash lookup (the entries of a
// huge file stay in one sorted list until the game writes them, and cost a
// search there); nothing touches the disk until Save(),
// Flush() or Tick(). Open(path, log) once at start-up and call Tick(now) every
// frame: in play the file is then written at most once every kFlushInterval.
// Save() at the moments a player would hate to lose (the end of a run, a
// revive, pause, going to the background, an unlock, a settings change, a
// scene load), and Flush() on quit. A store that was never opened lives in
// memory only (tests, benchmarks).
//
// Saving costs the frame only the copying of the values that changed: the
// writing is done by the store's writer (platform/detail/prefs_writer.h), on
// a thread of its own where there are threads, which always writes the
// latest state it was handed (saves that come faster than a huge store is
// written cost one write, the last). The file is read once, into one block
// of text shared by the store and its writer (platform/detail/prefs_base.h).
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
//     never replaced; a rewrite keeps the file's permissions;
//   - the file always reads back: it is written as compact JSON, and a store
//     that would grow past kMaxFileBytes is not written (one line; the old
//     file stays);
//   - another program's change is noticed: a file put in the store's place
//     since the game read or last wrote it is kept aside as
//     "<file>.changed-<unix time>" (one line) before the game's own is written.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/detail/prefs_base.h"

namespace tw {

class Log;
namespace detail {
class PrefsWriter;
}

class Prefs {
 public:
  // Tick() saves at most this often.
  static constexpr double kFlushInterval = 5.0;  // seconds, unscaled
  // A store file larger than this is damaged; none larger is ever written.
  static constexpr size_t kMaxFileBytes = 16u << 20;
  // A file of at most this many entries is held in the game's own maps whole.
  static constexpr size_t kHeldEntries = 4096;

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
  // file held under that key and kind that this game did not understand);
  // in a file of more than kHeldEntries, so does the first of each key it held.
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

  // Where the store stands.
  enum class State : uint8_t {
    Memory,   // never opened, or its file refused or read-only: nothing is written
    InUse,    // another process holds the file: nothing was read, nothing is written
    Saving,   // saved to its file; the last write, if any, worked
    Failing,  // saved to its file, but the last write failed
    Lost,     // another instance took the file: nothing more is written
  };
  State GetState() const { return state_; }

  // Open found the store held by another process, whose id is Holder() (0
  // when it could not be told).
  bool InUse() const { return state_ == State::InUse; }
  int Holder() const { return holder_; }

  // Hands what changed since the last save to the writer and returns: the
  // file is written soon after, as a whole (a temporary file beside it,
  // synced to disk, then renamed over it), so a crash leaves either the old
  // or the new file. A failed write logs one error line (not again until a
  // write succeeds) and keeps every value for the next try. Does nothing for
  // a store that is not saved.
  void Save();
  // Save(), and wait until the file is written (or the write failed).
  void Flush();
  // Waits until what was handed over is written, and says what happened.
  void Settle();
  // Call every frame with the unscaled clock: says what the writer found, and
  // saves when the store is dirty and kFlushInterval has passed since the
  // last save.
  void Tick(double unscaledNow);

  // Values changed that are not in the file yet.
  bool Dirty() const;
  // Good writes of the file so far: where files need one more step to last
  // (the web build's IndexedDB), that step follows each new one.
  uint64_t Writes() const { return writes_; }
  // The last write failed (and SaveError() says why): changes made since the
  // last good write are not on disk. Check after the final Flush().
  bool SaveFailed() const { return state_ == State::Failing || state_ == State::Lost; }
  const std::string& SaveError() const { return saveError_; }
  const std::string& Path() const { return path_; }  // as given to Open
  // Where Open moved a damaged file ("" when it did not): the player starts
  // afresh, and the page tells them so.
  const std::string& SetAsideTo() const { return setAside_; }
  // The file the store is saved to, links followed; empty when the store
  // lives in memory (never opened, or its path was refused).
  const std::string& SavedTo() const { return target_; }

  // The store's file format, for tests and tools. Parse replaces the values
  // with those of `text` and returns false, with `whatIsWrong` set and the
  // store empty, when the text is not a store (for a store that was not
  // opened: an opened one writes what it read and was set since). ToText gives
  // the text a save writes.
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
  // A value, and whether it changed since the last save.
  template <class T>
  struct Entry {
    T value;
    bool changed = false;
  };
  template <class T>
  using Map = std::unordered_map<std::string, Entry<T>, KeyHash, std::equal_to<>>;
  // The entries changed since the last save, each once; entries of an
  // unordered_map stay where they are while it grows.
  template <class T>
  using Changed = std::vector<typename Map<T>::value_type*>;
  void Reset(const std::string& path, Log& log);
  void Clear();
  bool Read(std::string text, std::string& whatIsWrong);  // Parse, taking the text
  bool ReadDocument(std::string_view text, detail::StoreBase& base, std::string& whatIsWrong);
  const detail::StoreBase::Item* Unheld(int section, std::string_view key) const;
  template <class T>
  void Changes(Map<T>& map, Changed<T>& changed, typename Map<T>::iterator it);
  void Report();  // logs what the writer has to say

  Map<int32_t> ints_;
  Map<float> floats_;
  Map<std::string> strings_;
  Changed<int32_t> changedInts_;
  Changed<float> changedFloats_;
  Changed<std::string> changedStrings_;
  // Entries made ahead, with room in their strings, for keys written for the
  // first time: such a write in play (a first boost of a kind) then takes no
  // memory.
  std::vector<typename Map<int32_t>::node_type> spareInts_;
  std::vector<typename Map<float>::node_type> spareFloats_;
  std::vector<typename Map<std::string>::node_type> spareStrings_;
  // The file as read, shared with the writer: the entries not in the maps
  // above, and what this game does not understand, written back as read.
  std::shared_ptr<const detail::StoreBase> base_;
  bool held_ = true;  // every entry of the base that fits is in the maps

  State state_ = State::Memory;
  std::string path_;    // as given to Open; empty: never opened
  std::string target_;  // the file written (links followed); empty: memory only
  Log* log_ = nullptr;  // set by Open
  std::unique_ptr<detail::PrefsWriter> writer_;  // while the store is saved
  int holder_ = 0;                               // the other process's id, when it wrote one
  std::string saveError_;                        // why the last write failed, when it did
  std::string setAside_;                         // the damaged file's new name
  double lastNow_ = 0;                           // latest clock seen by Tick
  std::optional<double> lastSave_;               // clock of the last save
  uint64_t writes_ = 0;
  uint64_t newsSeen_ = 0;  // the writer's news last reported
};

}  // namespace tw
