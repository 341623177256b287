#include "platform/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// mkstemp's template: "<file>.tmp-XXXXXX" beside the store.
constexpr std::string_view kTempInfix = ".tmp-";
constexpr size_t kTempSuffixLength = 6;
constexpr std::string_view kLockSuffix = ".lock";
// Deeper JSON is damage: nothing this game writes nests more than two levels,
// and writing back very deep values would take as much stack as they are deep.
constexpr int kMaxDepth = 64;
// Lines about kept entries at load; the rest are counted in one more line.
constexpr int kMaxKeptWarnings = 5;
constexpr const char* kSections[] = {"int", "float", "string"};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The double with the shortest decimal form that still reads back as `f`, so
// the file says 0.2 rather than 0.20000000298023224.
double ShortDouble(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  if (ec == std::errc() && std::from_chars(buf, end, d).ec == std::errc() &&
      std::bit_cast<uint32_t>(static_cast<float>(d)) == std::bit_cast<uint32_t>(f))
    return d;
  return static_cast<double>(f);
}

// JSON has no NaN or infinity; those floats are kept as these strings.
json FloatToJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return ShortDouble(f);
}

bool FloatFromJson(const json& v, float& out) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf") out = std::numeric_limits<float>::infinity();
    else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  if (!v.is_number()) return false;
  const float f = static_cast<float>(v.get<double>());
  if (!std::isfinite(f)) return false;  // beyond float range
  out = f;
  return true;
}

bool IntFromJson(const json& v, int32_t& out) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  const int64_t i = v.get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(i);
  return true;
}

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

// A file nobody may write (even root respects a file without write bits here),
// or one this process may not write.
bool IsReadOnly(const struct stat& st, const std::string& path) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The file that `path` names once symbolic links are followed: the canonical
// name of an existing file, or the last name a chain of links points at when
// it ends nowhere yet. False with `err` set on a loop.
bool FollowLinks(const std::string& path, bool exists, std::string& out, int& err) {
  if (exists) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
      err = errno;
      return false;
    }
    out = real;
    std::free(real);
    return true;
  }
  fs::path p(path);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out = p.string();
      return true;
    }
    std::error_code ec;
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) {
      err = ec.value();
      return false;
    }
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  err = ELOOP;
  return false;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Renames `from` to `to` unless `to` exists. EEXIST when it does.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The filesystem cannot refuse to replace; check first instead.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves a damaged file to "<path>.damaged-<unix time>", adding "-2", "-3", ...
// when that name is taken. Returns the new name, or "" with errno set.
std::string MoveAside(const std::string& path) {
  const std::string base = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  for (int n = 1; n < 10000; ++n) {
    const std::string to = n == 1 ? base : base + "-" + std::to_string(n);
    if (RenameNoReplace(path, to)) return to;
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

void FsyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The new file is already in place; a folder that cannot be synced only
  // weakens the guarantee across power loss, so it is not a failed write.
  ::fsync(fd);
  ::close(fd);
}

// The process id the holder of a lock file wrote into it; 0 when none.
int ReadHolder(int fd) {
  char buf[24] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  int pid = 0;
  if (n > 0) std::from_chars(buf, buf + n, pid);
  return pid > 0 ? pid : 0;
}

}  // namespace

// What the file held that this game does not understand, written back as it
// was read: whole sections by name, and per known section the entries whose
// value is not of that section's kind.
struct Prefs::Kept {
  json sections = json::object();
  json entries[3] = {json::object(), json::object(), json::object()};  // as kSections
};

Prefs::Prefs() = default;
Prefs::~Prefs() { ReleaseLock(); }

// --- Reads and writes ---------------------------------------------------------

int Prefs::GetInt(std::string_view key, int def) const {
  const auto it = ints_.find(key);
  return it == ints_.end() ? def : it->second;
}

float Prefs::GetFloat(std::string_view key, float def) const {
  const auto it = floats_.find(key);
  return it == floats_.end() ? def : it->second;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) const {
  const auto it = strings_.find(key);
  return it == strings_.end() ? std::string(def) : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
  const auto it = ints_.find(key);
  if (it == ints_.end()) {
    ints_.emplace(std::string(key), value);
    if (kept_) Forget("int", key);
  } else {
    if (it->second == value) return;
    it->second = value;
  }
  dirty_ = true;
}

void Prefs::SetFloat(std::string_view key, float value) {
  const auto it = floats_.find(key);
  if (it == floats_.end()) {
    floats_.emplace(std::string(key), value);
    if (kept_) Forget("float", key);
  } else {
    // Bitwise, so that 0 -> -0 is a change and NaN -> the same NaN is not.
    if (std::bit_cast<uint32_t>(it->second) == std::bit_cast<uint32_t>(value)) return;
    it->second = value;
  }
  dirty_ = true;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  const auto it = strings_.find(key);
  if (it == strings_.end()) {
    strings_.emplace(std::string(key), std::string(value));
    if (kept_) Forget("string", key);
  } else {
    if (it->second == value) return;
    it->second.assign(value);
  }
  dirty_ = true;
}

// The game has set `key` of `section` itself: what the file held there goes.
void Prefs::Forget(std::string_view section, std::string_view key) {
  for (int i = 0; i < 3; ++i)
    if (section == kSections[i]) kept_->entries[i].erase(std::string(key));
}

// --- Loading ------------------------------------------------------------------

void Prefs::Clear() {
  ints_.clear();
  floats_.clear();
  strings_.clear();
  kept_.reset();
}

void Prefs::Reset(const std::string& path, Log& log) {
  ReleaseLock();
  Clear();
  log_ = &log;
  path_ = path;
  target_.clear();
  lockPending_ = inUse_ = false;
  holder_ = 0;
  dirty_ = writeFailing_ = flushedOnce_ = false;
  saveError_.clear();
}

bool Prefs::Open(const std::string& path, Log& log) {
  Reset(path, log);
  if (path_.empty()) {
    log.Error("no preferences file (no home folder is set): preferences are kept in memory only");
    return false;
  }
  const std::string where = "preferences file " + Quoted(path_);
  const std::string inMemory = "; preferences are kept in memory only and not saved";

  // What is there decides everything else; nothing is opened before this.
  struct stat st;
  const bool exists = ::stat(path_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT && errno != ENOTDIR) {
    log.Error(where + " cannot be used: " + std::strerror(errno) + inMemory);
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    log.Error(where + " is " + FileKind(st.st_mode) + ", not a regular file" + inMemory);
    return false;
  }
  int err = 0;
  std::string target;
  if (!FollowLinks(path_, exists, target, err)) {
    log.Error(where + " cannot be used: " + std::strerror(err) + inMemory);
    return false;
  }
  target_ = target;
  const bool readOnly = exists && IsReadOnly(st, target_);

  // A read-only file is never written, so it needs no lock.
  std::string whatIsWrong;
  if (!readOnly) {
    switch (TakeLock(whatIsWrong)) {
      case Lock::InUse:
        inUse_ = true;
        target_.clear();
        return false;
      case Lock::Unavailable:
        // No folder yet, and none can be made now: the first write tries again.
        lockPending_ = true;
        break;
      case Lock::Held:
        RemoveStaleTemporaries();
        break;
    }
  }

  std::string text;
  bool ok = true;
  switch (ReadRegularFile(target_, kMaxFileBytes, text, whatIsWrong, false)) {
    case ReadResult::Missing:
      return true;                // a fresh install
    case ReadResult::NotRegular:  // it changed since the look above
      log.Error(where + " " + whatIsWrong + inMemory);
      target_.clear();
      return false;
    case ReadResult::TooLarge:
    case ReadResult::Failed:
      ok = false;
      break;
    case ReadResult::Read:
      if (!Parse(text, whatIsWrong)) {
        whatIsWrong = "is damaged: " + whatIsWrong;
        ok = false;
      }
      break;
  }

  if (!ok && readOnly) {
    log.Error(where + " " + whatIsWrong +
              "; it is read-only, so it is left as it is and preferences are kept in memory only");
    target_.clear();
    return false;
  }
  if (!ok) {
    const std::string aside = MoveAside(target_);
    if (!aside.empty()) {
      log.Error(where + " " + whatIsWrong + "; moved it to " + Quoted(aside) +
                " and starting with empty preferences");
    } else {
      log.Error(where + " " + whatIsWrong + "; could not move it aside (" + std::strerror(errno) +
                "), so preferences are kept in memory only and not saved");
      target_.clear();  // never write over a file we could not keep
    }
    return false;
  }
  if (readOnly) {
    log.Warning(where + " is read-only: the game reads it, but progress will not be saved");
    target_.clear();
    return false;
  }
  return true;
}

bool Prefs::OpenReadOnly(const std::string& path, Log& log) {
  Reset(path, log);
  std::string text, whatIsWrong;
  switch (ReadRegularFile(path_, kMaxFileBytes, text, whatIsWrong)) {
    case ReadResult::Missing:
      return true;
    case ReadResult::Read:
      if (Parse(text, whatIsWrong)) return true;
      whatIsWrong = "is damaged: " + whatIsWrong;
      break;
    default:
      break;
  }
  log.Error("preferences file " + Quoted(path_) + " " + whatIsWrong);
  return false;
}

bool Prefs::Parse(std::string_view text, std::string& whatIsWrong) {
  Clear();
  json doc;
  bool tooDeep = false;
  const json::parser_callback_t depthCheck = [&](int depth, json::parse_event_t event, json&) {
    if (depth <= kMaxDepth ||
        (event != json::parse_event_t::object_start && event != json::parse_event_t::array_start))
      return true;
    tooDeep = true;
    return false;
  };
  try {
    doc = json::parse(text.begin(), text.end(), depthCheck);
  } catch (const json::exception& e) {
    // Drop the "[json.exception.parse_error.101] " tag; the rest says where.
    std::string_view what = e.what();
    if (const auto close = what.find("] "); what.starts_with("[json.") && close != std::string_view::npos)
      what.remove_prefix(close + 2);
    whatIsWrong = std::string(what);
    return false;
  }
  if (tooDeep) {
    whatIsWrong = "values nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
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
  if (const auto it = doc.find("int"); it != doc.end()) {
    for (auto& [key, v] : it->items()) {
      int32_t i;
      if (IntFromJson(v, i)) ints_.emplace(key, i);
      else
        odd(0, key, v);
    }
  }
  if (const auto it = doc.find("float"); it != doc.end()) {
    for (auto& [key, v] : it->items()) {
      float f;
      if (FloatFromJson(v, f)) floats_.emplace(key, f);
      else
        odd(1, key, v);
    }
  }
  if (const auto it = doc.find("string"); it != doc.end()) {
    for (auto& [key, v] : it->items()) {
      if (v.is_string()) strings_.emplace(key, v.get<std::string>());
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
  for (const auto& [k, v] : ints_) doc["int"][k] = v;
  for (const auto& [k, v] : floats_) doc["float"][k] = FloatToJson(v);
  for (const auto& [k, v] : strings_) doc["string"][k] = v;
  // Bytes that are not UTF-8 cannot be stored in JSON; they become U+FFFD.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// A crash between creating a temporary file and renaming it leaves the
// temporary behind; only the store's own "<file>.tmp-XXXXXX" names are removed,
// and only by the holder of the lock, whose writes are the only ones there are.
void Prefs::RemoveStaleTemporaries() const {
  const fs::path target(target_);
  const std::string prefix = target.filename().string() + std::string(kTempInfix);
  std::error_code ec;
  fs::directory_iterator dir(target.has_parent_path() ? target.parent_path() : fs::path("."), ec);
  if (ec) return;
  for (; dir != fs::directory_iterator(); dir.increment(ec)) {
    if (ec) return;
    const std::string name = dir->path().filename().string();
    if (name.size() == prefix.size() + kTempSuffixLength && name.starts_with(prefix) &&
        dir->is_regular_file(ec))
      fs::remove(dir->path(), ec);
  }
}

// --- The lock -----------------------------------------------------------------

Prefs::Lock Prefs::TakeLock(std::string& whatIsWrong) {
  const fs::path target(target_);
  if (target.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      whatIsWrong =
          "cannot create folder " + Quoted(target.parent_path().string()) + ": " + ec.message();
      return Lock::Unavailable;
    }
  }
  const std::string lockPath = target_ + std::string(kLockSuffix);
  const int fd = ::open(lockPath.c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) {
    whatIsWrong = "cannot create the lock file " + Quoted(lockPath) + ": " + std::strerror(errno);
    return Lock::Unavailable;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    whatIsWrong = "the lock file " + Quoted(lockPath) + " is not a regular file";
    return Lock::Unavailable;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      holder_ = ReadHolder(fd);
      ::close(fd);
      return Lock::InUse;
    }
    // A filesystem without locks (some network shares): saving goes on unguarded.
    if (log_)
      log_->Warning("preferences file " + Quoted(path_) + ": cannot lock " + Quoted(lockPath) +
                    " (" + std::strerror(errno) +
                    "); a second instance of the game would not be stopped");
    break;
  }
  // Who holds it, for the message a second instance gives; only informative.
  const std::string pid = std::to_string(::getpid()) + "\n";
  const bool noted = ::ftruncate(fd, 0) == 0 &&
                     ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  static_cast<void>(noted);
  lockFd_ = fd;
  return Lock::Held;
}

void Prefs::ReleaseLock() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing lets go of the flock
  lockFd_ = -1;
}

// --- Writing ------------------------------------------------------------------

void Prefs::Flush() {
  if (target_.empty() || !dirty_) return;
  lastFlush_ = lastNow_;
  flushedOnce_ = true;
  std::string whatIsWrong;

  // A lock file that was deleted (its folder removed) guards nothing: take a new one.
  struct stat st;
  if (lockFd_ >= 0 && ::fstat(lockFd_, &st) == 0 && st.st_nlink == 0) {
    ReleaseLock();
    lockPending_ = true;
  }
  if (lockPending_) {
    switch (TakeLock(whatIsWrong)) {
      case Lock::Held:
        lockPending_ = false;
        RemoveStaleTemporaries();
        break;
      case Lock::InUse:
        if (log_)
          log_->Error("preferences file " + Quoted(path_) +
                      " was taken by another instance of the game" +
                      (holder_ ? " (process " + std::to_string(holder_) + ")" : std::string()) +
                      "; this one no longer saves its progress");
        saveError_ = "another instance of the game took the file";
        writeFailing_ = true;
        lockPending_ = false;
        target_.clear();
        return;
      case Lock::Unavailable:
        break;  // whatIsWrong says why
    }
  }
  if (!lockPending_ && WriteFile(whatIsWrong)) {
    dirty_ = false;
    writeFailing_ = false;
    saveError_.clear();
    return;
  }
  if (!writeFailing_ && log_) {
    log_->Error("cannot save preferences to " + Quoted(path_) + ": " + whatIsWrong +
                "; keeping them in memory and trying again");
  }
  writeFailing_ = true;
  saveError_ = whatIsWrong;
}

void Prefs::Tick(double unscaledNow) {
  lastNow_ = unscaledNow;
  if (target_.empty() || !dirty_) return;
  // A clock that went backwards counts as time passed.
  if (flushedOnce_ && unscaledNow >= lastFlush_ && unscaledNow - lastFlush_ < kFlushInterval) return;
  Flush();
}

bool Prefs::WriteFile(std::string& whatIsWrong) const {
  const std::string body = ToText();

  // Only a regular file is replaced, and not once it has been made read-only;
  // the new file gets the old one's permissions.
  mode_t mode = 0600;
  struct stat st;
  if (::lstat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      whatIsWrong = "it is now " + FileKind(st.st_mode) + ", which is never replaced";
      return false;
    }
    if (IsReadOnly(st, target_)) {
      whatIsWrong = "it has been made read-only";
      return false;
    }
    mode = st.st_mode & 0777;
  }

  const fs::path target(target_);
  if (target.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      whatIsWrong = "cannot create folder " + Quoted(target.parent_path().string()) + ": " + ec.message();
      return false;
    }
  }

  std::string temp = target_ + std::string(kTempInfix) + std::string(kTempSuffixLength, 'X');
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    whatIsWrong = std::string("cannot create a temporary file: ") + std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, body);
  if (!ok) whatIsWrong = std::string("cannot write: ") + std::strerror(errno);
  if (ok && mode != 0600 && ::fchmod(fd, mode) != 0) {
    whatIsWrong = std::string("cannot keep the file's permissions: ") + std::strerror(errno);
    ok = false;
  }
  if (ok && ::fsync(fd) != 0) {
    whatIsWrong = std::string("cannot sync to disk: ") + std::strerror(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    whatIsWrong = std::string("cannot close the temporary file: ") + std::strerror(errno);
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), target_.c_str()) != 0) {
    whatIsWrong = std::string("cannot replace the file: ") + std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  FsyncFolder(target.parent_path());
  return true;
}

std::string Prefs::DefaultPath() {
  // Like SDL_GetPrefPath: a relative XDG_DATA_HOME is ignored, as XDG says.
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    base = home;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    base += "/.local/share";
  } else {
    return {};
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base == "/") base.clear();
  return base + "/twinwalls/prefs.json";
}

}  // namespace tw
