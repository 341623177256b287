// The store's writer (see detail/prefs_writer.h): its copy of the file, the
// text it writes, the checks before a write, and the lock beside the file.
#include "platform/detail/prefs_writer.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>

#include "platform/numbers.h"
#include "platform/prefs.h"
#include "platform/threads.h"

namespace tw::detail {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::string_view kLockSuffix = ".lock";
// Entries the web build's writer turns into text in one frame.
constexpr size_t kEntriesPerStep = 4096;

// A file nobody may write (even root respects a file without write bits here),
// or one this process may not write.
bool IsReadOnly(const struct stat& st, const std::string& path) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The process id the holder of a lock file wrote into it; 0 when none.
int ReadHolder(int fd) {
  char buf[24] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  std::string_view text(buf, n > 0 ? static_cast<size_t>(n) : 0);
  if (text.ends_with('\n')) text.remove_suffix(1);  // as written: the number and a newline
  int pid = 0;
  return ParseWhole(text, pid) && pid > 0 ? pid : 0;
}

std::string MiB(size_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return buf;
}

// What a failed step of WriteWholeFile means for the store.
std::string StepText(const WriteResult& r) {
  switch (r.failedAt) {
    case WriteStep::NotRegular:
      return "it " + r.why + ", which is never replaced";
    case WriteStep::Create:
      return "cannot create a temporary file: " + r.why;
    case WriteStep::Write:
      return "cannot write: " + r.why;
    case WriteStep::Permissions:
      return "cannot keep the file's permissions: " + r.why;
    case WriteStep::Sync:
      return "cannot sync to disk: " + r.why;
    case WriteStep::Close:
      return "cannot close the temporary file: " + r.why;
    case WriteStep::Replace:
      return "cannot replace the file: " + r.why;
    case WriteStep::None:
      break;
  }
  return r.why;
}

}  // namespace

// Built piece by piece: g++ 12 warns (-Wrestrict, wrongly) about the
// one-expression form "\"" + std::string(s) + "\"" once it is out of line.
std::string Quoted(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q += '"';
  q += s;
  q += '"';
  return q;
}

// --- Values as JSON -----------------------------------------------------------

json FloatToJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return ShortestDouble(f);
}

bool FloatFromJson(const json& v, float& out) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "nan")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-inf")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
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
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(i);
  return true;
}

// --- The lock -----------------------------------------------------------------

bool CreateFolderOf(const std::string& target, std::string& why) {
  const fs::path file(target);
  if (!file.has_parent_path()) return true;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (!ec) return true;
  why = "cannot create folder " + Quoted(file.parent_path().string()) + ": " + ec.message();
  return false;
}

Lock TakeLock(const std::string& target, LockFile& lock, std::string& why) {
  if (!CreateFolderOf(target, why)) return Lock::Unavailable;
  const std::string lockPath = target + std::string(kLockSuffix);
  const int fd = ::open(lockPath.c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) {
    why = "cannot create the lock file " + Quoted(lockPath) + ": " + ErrorText(errno);
    return Lock::Unavailable;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "the lock file " + Quoted(lockPath) + " is not a regular file";
    return Lock::Unavailable;
  }
  Lock result = Lock::Held;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      lock.holder = ReadHolder(fd);
      ::close(fd);
      return Lock::InUse;
    }
    // A filesystem without locks (some network shares): saving goes on unguarded.
    why = "cannot lock " + Quoted(lockPath) + " (" + ErrorText(errno) +
          "); a second instance of the game would not be stopped";
    result = Lock::Unguarded;
    break;
  }
  // Who holds it, for the message a second instance gives; only informative.
  const std::string pid = std::to_string(::getpid()) + "\n";
  const bool noted = ::ftruncate(fd, 0) == 0 &&
                     ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  static_cast<void>(noted);
  lock.fd = fd;
  return result;
}

void ReleaseLock(LockFile& lock) {
  if (lock.fd >= 0) ::close(lock.fd);  // closing lets go of the flock
  lock.fd = -1;
}

// A crash between creating a temporary file and renaming it leaves the
// temporary behind. Only the temporaries of the store and of its side files
// ("<file>.tmp-XXXXXX", "<file>.<side>.tmp-XXXXXX", as the consent record's)
// are removed, and only by the holder of the lock, whose writes are the only
// ones there are.
void RemoveStaleTemporaries(const std::string& target) {
  const fs::path file(target);
  const std::string own = file.filename().string();
  std::error_code ec;
  fs::directory_iterator dir(file.has_parent_path() ? file.parent_path() : fs::path("."), ec);
  if (ec) return;
  for (; dir != fs::directory_iterator(); dir.increment(ec)) {
    if (ec) return;
    const std::string name = dir->path().filename().string();
    const size_t infix = name.size() - std::min(name.size(), kTempSuffixLength + kTempInfix.size());
    const bool temporary = name.size() > own.size() + kTempInfix.size() + kTempSuffixLength - 1 &&
                           name.starts_with(own) &&
                           name.compare(infix, kTempInfix.size(), kTempInfix) == 0 &&
                           (infix == own.size() || name[own.size()] == '.');
    if (temporary && dir->is_regular_file(ec)) fs::remove(dir->path(), ec);
  }
}

// --- The writer -----------------------------------------------------------------

struct PrefsWriter::Mirror {
  std::shared_ptr<const StoreBase> base;
  Overlay overlays[3];   // the game's values, as kSections
  bool writing = false;  // text is being made
  StoreText text;

  void Apply(const PrefsChange& c) {
    std::string member;
    switch (c.kind) {
      case PrefsChange::Kind::Int:
        member = IntMember(c.key, c.i);
        break;
      case PrefsChange::Kind::Float:
        member = FloatMember(c.key, c.f);
        break;
      case PrefsChange::Kind::String:
        member = StringMember(c.key, c.s);
        break;
    }
    Overlay& overlay = overlays[static_cast<int>(c.kind)];
    if (const auto it = overlay.find(c.key); it != overlay.end())
      it->second = std::move(member);
    else
      overlay.emplace(c.key, std::move(member));
  }
};

PrefsWriter::PrefsWriter(Setup setup)
    : setup_(std::move(setup)), mirror_(std::make_unique<Mirror>()) {
  mirror_->base = setup_.base ? setup_.base : std::make_shared<const StoreBase>();
  setup_.base.reset();
  if constexpr (kHaveThreads) thread_ = std::thread([this] { Run(); });
}

PrefsWriter::~PrefsWriter() {
  // Nothing here may throw; a last write the system cannot make (no memory
  // for the text, a thread that cannot be joined) leaves the file as it was.
  try {
    if (thread_.joinable()) {
      {
        std::lock_guard lk(m_);
        stop_ = true;
      }
      wake_.notify_all();
      thread_.join();
    } else {
      Settle();
    }
  } catch (const std::exception&) {
  }
  ReleaseLock(setup_.lock);
}

void PrefsWriter::Hand(std::vector<PrefsChange> changes) {
  {
    std::lock_guard lk(m_);
    if (news_.lost) return;
    // Nothing new is worth a write only when the last one failed and no
    // other is on its way.
    if (changes.empty() && (!news_.failing || working_ || !queue_.empty())) return;
    queue_.push_back(std::move(changes));
  }
  wake_.notify_one();
}

bool PrefsWriter::Unwritten() const {
  std::lock_guard lk(m_);
  return !queue_.empty() || working_ || news_.failing;
}

void PrefsWriter::Step() {
  if (!thread_.joinable()) Work(kEntriesPerStep);
}

void PrefsWriter::Settle() {
  if (thread_.joinable()) {
    std::unique_lock lk(m_);
    done_.wait(lk, [&] { return queue_.empty() && !working_; });
    return;
  }
  while (!Work(SIZE_MAX)) {
  }
}

bool PrefsWriter::TakeNews(uint64_t& seen, PrefsNews& out) {
  std::lock_guard lk(m_);
  if (news_.number == seen) return false;
  seen = news_.number;
  out = news_;
  news_.lines.clear();
  return true;
}

void PrefsWriter::Say(LogLevel level, std::string text) {
  std::lock_guard lk(m_);
  news_.lines.push_back({level, std::move(text)});
  ++news_.number;
}

void PrefsWriter::Run() {
  for (;;) {
    {
      std::unique_lock lk(m_);
      wake_.wait(lk, [&] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopped, and everything handed over is written
    }
    Work(SIZE_MAX);
  }
}

// Takes everything handed over (the latest state is all that is written),
// makes the text and writes it. True when nothing is left to do.
bool PrefsWriter::Work(size_t budget) {
  Mirror& m = *mirror_;
  if (!m.writing) {
    std::deque<std::vector<PrefsChange>> jobs;
    {
      std::lock_guard lk(m_);
      if (queue_.empty()) return true;
      jobs.swap(queue_);
      working_ = true;
    }
    for (const auto& job : jobs)
      for (const PrefsChange& c : job) m.Apply(c);
    m.text.Start(*m.base, m.overlays);
    m.writing = true;
  }
  try {
    if (!m.text.Continue(budget)) return false;
    m.writing = false;
    // A text a newer save has already overtaken is not written while the
    // file is less than kMostBehind behind: saves that come faster than a
    // huge store is written cost one write, the last. Its room is kept for
    // the next text.
    bool overtaken;
    {
      std::lock_guard lk(m_);
      overtaken = !queue_.empty();
    }
    if (!overtaken || std::chrono::steady_clock::now() - lastWrite_ >= kMostBehind) {
      Write(m.text.Text());
      lastWrite_ = std::chrono::steady_clock::now();
    }
  } catch (const std::bad_alloc&) {
    // A store too big for the memory left: the file stays as it was, and
    // the next save tries again with whatever it holds then.
    m.writing = false;
    std::string().swap(m.text.Text());
    Failed("there is not enough memory to write it");
  }
  bool left;
  {
    std::lock_guard lk(m_);
    working_ = false;
    left = !queue_.empty();
  }
  done_.notify_all();
  return !left;
}

// The lock is still this store's: one whose file was deleted (its folder
// removed) guards nothing, so a new one is taken, unless another instance
// has taken the file meanwhile.
bool PrefsWriter::CheckLock(std::string& why) {
  LockFile& lock = setup_.lock;
  struct stat st;
  if (lock.fd >= 0 && ::fstat(lock.fd, &st) == 0 && st.st_nlink == 0) {
    ReleaseLock(lock);
    setup_.lockPending = true;
  }
  if (!setup_.lockPending) return true;
  switch (TakeLock(setup_.target, lock, why)) {
    case Lock::Unguarded:
      Say(LogLevel::Warning, "preferences file " + Quoted(setup_.shownPath) + ": " + why);
      [[fallthrough]];
    case Lock::Held:
      setup_.lockPending = false;
      RemoveStaleTemporaries(setup_.target);
      return true;
    case Lock::InUse: {
      Say(LogLevel::Error,
          "preferences file " + Quoted(setup_.shownPath) +
              " was taken by another instance of the game" +
              (lock.holder ? " (process " + std::to_string(lock.holder) + ")" : std::string()) +
              "; this one no longer saves its progress");
      std::lock_guard lk(m_);
      news_.lost = news_.failing = true;
      news_.why = "another instance of the game took the file";
      ++news_.number;
      queue_.clear();
      return false;
    }
    case Lock::Unavailable:
      break;  // why says why
  }
  return false;
}

void PrefsWriter::Write(const std::string& text) {
  {
    std::lock_guard lk(m_);
    if (news_.lost) return;
  }
  const std::string& target = setup_.target;
  std::string why;
  bool ok = true;
  // Never a file the store's own reader would refuse: the old one stays.
  if (text.size() > Prefs::kMaxFileBytes) {
    why = "the preferences would take " + MiB(text.size()) + ", more than the " +
          std::to_string(Prefs::kMaxFileBytes >> 20) +
          " MiB the game reads back, so the file is left as it was";
    ok = false;
  }
  if (ok && !CheckLock(why)) {
    std::lock_guard lk(m_);
    if (news_.lost) return;
    ok = false;
  }

  // Only a regular file is replaced, and not once it has been made read-only.
  struct stat st;
  if (ok && ::lstat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      why = "it is now " + FileKind(st.st_mode) + ", which is never replaced";
      ok = false;
    } else if (IsReadOnly(st, target)) {
      why = "it has been made read-only";
      ok = false;
    }
  }
  // Another program's file in its place is kept, not written over.
  if (ok) {
    const FileStamp now = StampOf(target);
    if (now.exists && !(now == setup_.stamp)) {
      const std::string aside = MoveAside(target, "changed");
      if (aside.empty()) {
        why =
            "another program changed it and it could not be kept aside (" + ErrorText(errno) + ")";
        ok = false;
      } else {
        Say(LogLevel::Warning, "preferences file " + Quoted(setup_.shownPath) +
                                   " was changed by another program while the game ran; kept "
                                   "that file as " +
                                   Quoted(aside) + " and saved the game's own progress");
      }
    }
  }
  if (ok && !CreateFolderOf(target, why)) ok = false;
  if (ok) {
    const WriteResult r = WriteWholeFile(target, text, {.durable = true, .newMode = 0600});
    if (r) {
      setup_.stamp = r.written;
    } else {
      why = StepText(r);
      ok = false;
    }
  }

  if (!ok) return Failed(why);
  std::lock_guard lk(m_);
  ++news_.number;
  ++news_.writes;
  news_.failing = false;
  news_.why.clear();
}

// Said once, until a write works again.
void PrefsWriter::Failed(const std::string& why) {
  std::lock_guard lk(m_);
  ++news_.number;
  if (!news_.failing)
    news_.lines.push_back({LogLevel::Error, "cannot save preferences to " +
                                                Quoted(setup_.shownPath) + ": " + why +
                                                "; keeping them in memory and trying again"});
  news_.failing = true;
  news_.why = why;
}

}  // namespace tw::detail
