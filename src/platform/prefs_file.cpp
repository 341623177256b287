// The store's file: opening it whatever is at the path, the lock that keeps a
// second instance out, and handing saves to the writer, whose writes leave
// either the old or the new file (prefs_writer.cpp).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/detail/prefs_writer.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace tw {
namespace {

using detail::Quoted;

// A file nobody may write (even root respects a file without write bits here),
// or one this process may not write.
bool IsReadOnly(const struct stat& st, const std::string& path) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

// --- Opening ------------------------------------------------------------------

void Prefs::Reset(const std::string& path, Log& log) {
  writer_.reset();  // what the last file was handed is written to it first
  Clear();
  log_ = &log;
  path_ = path;
  target_.clear();
  state_ = State::Memory;
  holder_ = 0;
  saveError_.clear();
  setAside_.clear();
  lastSave_.reset();
  writes_ = newsSeen_ = 0;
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
  if (!FollowLinks(path_, target, err)) {
    log.Error(where + " cannot be used: " + std::strerror(err) + inMemory);
    return false;
  }
  target_ = target;
  const bool readOnly = exists && IsReadOnly(st, target_);

  // A read-only file is never written, so it needs no lock.
  std::string whatIsWrong;
  detail::LockFile lock;
  bool lockPending = false;
  if (!readOnly) {
    switch (detail::TakeLock(target_, lock, whatIsWrong)) {
      case detail::Lock::InUse:
        state_ = State::InUse;
        holder_ = lock.holder;
        target_.clear();
        return false;
      case detail::Lock::Unavailable:
        // No folder yet, and none can be made now: the first write tries again.
        lockPending = true;
        break;
      case detail::Lock::Unguarded:
        log.Warning(where + ": " + whatIsWrong);
        [[fallthrough]];
      case detail::Lock::Held:
        detail::RemoveStaleTemporaries(target_);
        break;
    }
  }
  // From here the store is saved from now on, by a writer that starts from
  // what the file held, or it lives in memory and lets go of the lock.
  // The writer shares the store's base: the file is read once.
  auto saved = [&](FileStamp stamp) {
    writer_ = std::make_unique<detail::PrefsWriter>(
        detail::PrefsWriter::Setup{path_, target_, base_, stamp, lock, lockPending});
    state_ = State::Saving;
  };
  auto inMemoryOnly = [&] {
    detail::ReleaseLock(lock);
    target_.clear();
  };

  std::string text;
  FileStamp stamp;
  bool ok = true;
  switch (ReadRegularFile(target_, kMaxFileBytes, text, whatIsWrong, false, &stamp)) {
    case ReadResult::Missing:
      saved({});  // a fresh install
      return true;
    case ReadResult::NotRegular:  // it changed since the look above
      log.Error(where + " " + whatIsWrong + inMemory);
      inMemoryOnly();
      return false;
    case ReadResult::TooLarge:
    case ReadResult::Failed:
      ok = false;
      break;
    case ReadResult::Read:
      if (!Read(std::move(text), whatIsWrong)) {
        whatIsWrong = "is damaged: " + whatIsWrong;
        ok = false;
      }
      break;
  }

  if (!ok && readOnly) {
    log.Error(where + " " + whatIsWrong +
              "; it is read-only, so it is left as it is and preferences are kept in memory only");
    inMemoryOnly();
    return false;
  }
  if (!ok) {
    const std::string aside = MoveAside(target_, "damaged");
    if (!aside.empty()) {
      log.Error(where + " " + whatIsWrong + "; moved it to " + Quoted(aside) +
                " and starting with empty preferences");
      setAside_ = aside;
      saved({});
    } else {
      log.Error(where + " " + whatIsWrong + "; could not move it aside (" + std::strerror(errno) +
                "), so preferences are kept in memory only and not saved");
      inMemoryOnly();  // never write over a file we could not keep
    }
    return false;
  }
  if (readOnly) {
    log.Warning(where + " is read-only: the game reads it, but progress will not be saved");
    inMemoryOnly();
    return false;
  }
  saved(stamp);
  return true;
}

bool Prefs::OpenReadOnly(const std::string& path, Log& log) {
  Reset(path, log);
  std::string text, whatIsWrong;
  switch (ReadRegularFile(path_, kMaxFileBytes, text, whatIsWrong)) {
    case ReadResult::Missing:
      return true;
    case ReadResult::Read:
      if (Read(std::move(text), whatIsWrong)) return true;
      whatIsWrong = "is damaged: " + whatIsWrong;
      break;
    default:
      break;
  }
  log.Error("preferences file " + Quoted(path_) + " " + whatIsWrong);
  return false;
}

// --- Saving -------------------------------------------------------------------

void Prefs::Save() {
  lastSave_ = lastNow_;
  if (!writer_) return;
  std::vector<detail::PrefsChange> changes;
  changes.reserve(changedInts_.size() + changedFloats_.size() + changedStrings_.size());
  using Kind = detail::PrefsChange::Kind;
  auto add = [&](Kind kind, const std::string& key) -> detail::PrefsChange& {
    detail::PrefsChange& c = changes.emplace_back();
    c.kind = kind;
    c.key = key;
    return c;
  };
  for (auto* e : changedInts_) {
    add(Kind::Int, e->first).i = e->second.value;
    e->second.changed = false;
  }
  for (auto* e : changedFloats_) {
    add(Kind::Float, e->first).f = e->second.value;
    e->second.changed = false;
  }
  for (auto* e : changedStrings_) {
    add(Kind::String, e->first).s = e->second.value;
    e->second.changed = false;
  }
  changedInts_.clear();
  changedFloats_.clear();
  changedStrings_.clear();
  writer_->Hand(std::move(changes));  // nothing new: written again only after a failure
  writer_->Step();
  Report();
}

void Prefs::Flush() {
  Save();
  Settle();
}

void Prefs::Settle() {
  if (!writer_) return;
  writer_->Settle();
  Report();
}

void Prefs::Tick(double unscaledNow) {
  lastNow_ = unscaledNow;
  if (!writer_) return;
  writer_->Step();
  Report();
  if (!Dirty()) return;
  // A clock that went backwards counts as time passed.
  if (lastSave_ && unscaledNow >= *lastSave_ && unscaledNow - *lastSave_ < kFlushInterval) return;
  Save();
}

bool Prefs::Dirty() const {
  if (!changedInts_.empty() || !changedFloats_.empty() || !changedStrings_.empty()) return true;
  return writer_ && writer_->Unwritten();
}

void Prefs::Report() {
  detail::PrefsNews news;
  if (!writer_->TakeNews(newsSeen_, news)) return;
  for (const auto& line : news.lines) log_->Write(line.level, line.text);
  writes_ = news.writes;
  saveError_ = std::move(news.why);
  if (news.lost) {
    state_ = State::Lost;
    target_.clear();
    writer_.reset();
  } else {
    state_ = news.failing ? State::Failing : State::Saving;
  }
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
