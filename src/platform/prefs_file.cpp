// The store's file: opening it whatever is at the path, the lock that keeps a
// second instance out, and writes that leave either the old or the new file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// mkstemp's template: "<file>.tmp-XXXXXX" beside the store.
constexpr std::string_view kTempInfix = ".tmp-";
constexpr size_t kTempSuffixLength = 6;
constexpr std::string_view kLockSuffix = ".lock";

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

// Renames `from` to `to` unless `to` exists. EEXIST when it does.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // The filesystem (or the C library) cannot refuse to replace; check first instead.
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
  const std::string base =
      path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  for (int n = 1; n < 10000; ++n) {
    std::string to = n == 1 ? base : base + "-" + std::to_string(n);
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

// --- Opening ------------------------------------------------------------------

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

// Both the lock and the file live in the target's folder, which may not be there
// yet or may have been removed since.
bool Prefs::CreateFolder(std::string& whatIsWrong) const {
  const fs::path target(target_);
  if (!target.has_parent_path()) return true;
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (!ec) return true;
  whatIsWrong =
      "cannot create folder " + Quoted(target.parent_path().string()) + ": " + ec.message();
  return false;
}

Prefs::Lock Prefs::TakeLock(std::string& whatIsWrong) {
  if (!CreateFolder(whatIsWrong)) return Lock::Unavailable;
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
    ++writes_;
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
  if (flushedOnce_ && unscaledNow >= lastFlush_ && unscaledNow - lastFlush_ < kFlushInterval)
    return;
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

  if (!CreateFolder(whatIsWrong)) return false;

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
  FsyncFolder(fs::path(target_).parent_path());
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
