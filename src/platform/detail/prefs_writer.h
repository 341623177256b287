// The preferences store's writer: it holds the file as read (shared with the
// store, never changed) and every value the game set since, and writes the
// two together, so that a save costs the game's frame no more than handing
// over the values that changed. Where there are threads it runs on one of its own and always
// writes the latest state it was handed, each write replacing the file
// atomically; in the web build it works in slices, a few thousand entries a
// frame, on the page's one thread.
//
// Before each write it checks that the file is still the one it read or last
// wrote, that the store's lock is still there, and that the text fits the
// size the store's reader accepts. What it has to say comes back as lines
// for the store to log on the main thread.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/detail/prefs_base.h"
#include "platform/files.h"
#include "platform/log.h"

namespace tw::detail {

// JSON has no NaN or infinity; those floats are kept as "nan", "inf", "-inf".
nlohmann::json FloatToJson(float f);
bool FloatFromJson(const nlohmann::json& v, float& out);
bool IntFromJson(const nlohmann::json& v, int32_t& out);
// The compact "key":value of a value, as the file holds it (bytes that are not
// UTF-8 become U+FFFD).
std::string JsonMember(std::string_view key, const nlohmann::json& value);

// "s", for messages.
std::string Quoted(std::string_view s);

// One value the game set, by section ("int", "float", "string").
struct PrefsChange {
  enum class Kind : uint8_t { Int, Float, String };
  Kind kind = Kind::Int;
  std::string key;
  int32_t i = 0;
  float f = 0;
  std::string s;
};

// How the store takes its lock on "<file>.lock".
enum class Lock {
  Held,         // this process holds it
  Unguarded,    // the filesystem keeps no locks: saving goes on, unguarded
  InUse,        // another process holds it
  Unavailable,  // it could not be made (no folder): try again before writing
};
struct LockFile {
  int fd = -1;
  int holder = 0;  // the holder's process id, when another process has it
};
// `target` is the store's file; `why` says what went wrong on Unavailable,
// and what the caller should warn of on Unguarded.
Lock TakeLock(const std::string& target, LockFile& lock, std::string& why);
void ReleaseLock(LockFile& lock);
// Makes the folder the file and its lock live in. False with `why` set.
bool CreateFolderOf(const std::string& target, std::string& why);
// Removes "<file>.tmp-XXXXXX" left by a crash; only the lock's holder may.
void RemoveStaleTemporaries(const std::string& target);

// What the writer tells the store.
struct PrefsNews {
  struct Line {
    LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;  // to log, in order
  uint64_t number = 0;      // counts every change of the news
  uint64_t writes = 0;      // good writes so far
  bool failing = false;     // the last write failed (why says why)
  bool lost = false;        // another instance took the file: nothing more is written
  std::string why;
};

class PrefsWriter {
 public:
  struct Setup {
    std::string shownPath;                  // as given to the store, for the lines
    std::string target;                     // the file written, links followed
    std::shared_ptr<const StoreBase> base;  // the file as read (empty for none)
    FileStamp stamp;                        // the file read, or none
    LockFile lock;                          // taken by the store's Open, now the writer's
    bool lockPending = false;
  };
  explicit PrefsWriter(Setup setup);
  ~PrefsWriter();  // writes what was handed over, then stops
  PrefsWriter(const PrefsWriter&) = delete;
  PrefsWriter& operator=(const PrefsWriter&) = delete;

  // Hands over changes (empty: write again, after a failure). Returns at once.
  void Hand(std::vector<PrefsChange> changes);
  // The web build's share of a frame; nothing where the writer has a thread.
  void Step();
  // Until everything handed over is written, or has failed.
  void Settle();
  // What happened since news numbered `seen`, and where things stand: false
  // (and nothing copied) when nothing did.
  bool TakeNews(uint64_t& seen, PrefsNews& out);
  // Something handed over is not written yet, or the last write failed.
  bool Unwritten() const;

 private:
  struct Mirror;
  void Run();                // the thread
  bool Work(size_t budget);  // one slice; true when nothing is left
  void Write(const std::string& text);
  void Failed(const std::string& why);
  void Say(LogLevel level, std::string text);
  bool CheckLock(std::string& why);

  // The longest the file is left behind a newer save to spare a write.
  static constexpr std::chrono::milliseconds kMostBehind{1000};

  Setup setup_;
  std::unique_ptr<Mirror> mirror_;  // only the working side touches it
  // When the last write was tried (or the writer started); working side only.
  std::chrono::steady_clock::time_point lastWrite_ = std::chrono::steady_clock::now();

  mutable std::mutex m_;
  std::condition_variable wake_, done_;
  std::deque<std::vector<PrefsChange>> queue_;  // under m_
  bool working_ = false;                        // under m_: a job is being written
  bool stop_ = false;                           // under m_
  PrefsNews news_;                              // under m_
  std::thread thread_;
};

}  // namespace tw::detail
