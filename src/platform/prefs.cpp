#include "platform/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// mkstemp's template: "<file>.tmp-XXXXXX" beside the store.
constexpr std::string_view kTempInfix = ".tmp-";
constexpr size_t kTempSuffixLength = 6;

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

// Reads the whole file. ENOENT in `err` means there is none.
bool ReadWholeFile(const std::string& path, std::string& out, int& err) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  out.clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      err = errno;
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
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

}  // namespace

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
  } else {
    if (it->second == value) return;
    it->second.assign(value);
  }
  dirty_ = true;
}

// --- Loading ------------------------------------------------------------------

void Prefs::Clear() {
  ints_.clear();
  floats_.clear();
  strings_.clear();
}

bool Prefs::Open(const std::string& path, Log& log) {
  log_ = &log;
  path_ = path;
  Clear();
  dirty_ = false;
  writeFailing_ = false;
  flushedOnce_ = false;
  if (path_.empty()) {
    log.Error("no preferences file (no home folder is set): preferences are kept in memory only");
    return false;
  }

  std::string text, whatIsWrong;
  int err = 0;
  bool ok = true;
  if (!ReadWholeFile(path_, text, err)) {
    if (err == ENOENT || err == ENOTDIR) {  // no file yet: a fresh install
      RemoveStaleTemporaries();
      return true;
    }
    whatIsWrong = std::string("cannot be read: ") + std::strerror(err);
    ok = false;
  } else if (!Load(text, whatIsWrong)) {
    whatIsWrong = "is damaged: " + whatIsWrong;
    ok = false;
  }

  if (!ok) {
    Clear();
    const std::string aside = MoveAside(path_);
    if (!aside.empty()) {
      log.Error("preferences file " + Quoted(path_) + " " + whatIsWrong + "; moved it to " + Quoted(aside) +
                " and starting with empty preferences");
    } else {
      log.Error("preferences file " + Quoted(path_) + " " + whatIsWrong + "; could not move it aside (" +
                std::strerror(errno) + "), so preferences are kept in memory only and not saved");
      path_.clear();  // never write over a file we could not keep
      return false;
    }
  }
  RemoveStaleTemporaries();
  return ok;
}

bool Prefs::Load(const std::string& text, std::string& whatIsWrong) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    // Drop the "[json.exception.parse_error.101] " tag; the rest says where.
    std::string_view what = e.what();
    if (const auto close = what.find("] "); what.starts_with("[json.") && close != std::string_view::npos)
      what.remove_prefix(close + 2);
    whatIsWrong = std::string(what);
    return false;
  }
  if (!doc.is_object()) {
    whatIsWrong = std::string("the top level is ") + doc.type_name() + ", not an object";
    return false;
  }
  for (const char* section : {"int", "float", "string"}) {
    const auto it = doc.find(section);
    if (it != doc.end() && !it->is_object()) {
      whatIsWrong = "section " + Quoted(section) + " is " + it->type_name() + ", not an object";
      return false;
    }
  }

  // Single entries that do not fit are dropped with one warning for them all.
  int skipped = 0;
  std::string examples;
  auto skip = [&](std::string_view what, std::string_view key) {
    if (++skipped <= 3) examples += (examples.empty() ? "" : ", ") + std::string(what) + " " + Quoted(key);
  };
  for (const auto& [name, section] : doc.items()) {
    if (name != "int" && name != "float" && name != "string") skip("section", name);
  }
  if (const auto it = doc.find("int"); it != doc.end()) {
    for (const auto& [key, v] : it->items()) {
      int32_t i;
      if (IntFromJson(v, i)) ints_.emplace(key, i);
      else skip("int", key);
    }
  }
  if (const auto it = doc.find("float"); it != doc.end()) {
    for (const auto& [key, v] : it->items()) {
      float f;
      if (FloatFromJson(v, f)) floats_.emplace(key, f);
      else skip("float", key);
    }
  }
  if (const auto it = doc.find("string"); it != doc.end()) {
    for (const auto& [key, v] : it->items()) {
      if (v.is_string()) strings_.emplace(key, v.get<std::string>());
      else skip("string", key);
    }
  }
  if (skipped > 0) {
    log_->Warning("preferences file " + Quoted(path_) + ": skipped " + std::to_string(skipped) +
                  (skipped == 1 ? " entry" : " entries") + " of the wrong type or out of range (" + examples +
                  (skipped > 3 ? ", ..." : "") + ")");
  }
  return true;
}

// A crash between creating a temporary file and renaming it leaves the
// temporary behind; only the store's own "<file>.tmp-XXXXXX" names are removed.
void Prefs::RemoveStaleTemporaries() const {
  const fs::path target(path_);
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

// --- Writing ------------------------------------------------------------------

void Prefs::Flush() {
  if (path_.empty() || !dirty_) return;
  lastFlush_ = lastNow_;
  flushedOnce_ = true;
  std::string whatIsWrong;
  if (WriteFile(whatIsWrong)) {
    dirty_ = false;
    writeFailing_ = false;
    return;
  }
  if (!writeFailing_ && log_) {
    log_->Error("cannot save preferences to " + Quoted(path_) + ": " + whatIsWrong +
                "; keeping them in memory and trying again");
  }
  writeFailing_ = true;
}

void Prefs::Tick(double unscaledNow) {
  lastNow_ = unscaledNow;
  if (path_.empty() || !dirty_) return;
  // A clock that went backwards counts as time passed.
  if (flushedOnce_ && unscaledNow >= lastFlush_ && unscaledNow - lastFlush_ < kFlushInterval) return;
  Flush();
}

bool Prefs::WriteFile(std::string& whatIsWrong) const {
  json doc = {{"int", json::object()}, {"float", json::object()}, {"string", json::object()}};
  for (const auto& [k, v] : ints_) doc["int"][k] = v;
  for (const auto& [k, v] : floats_) doc["float"][k] = FloatToJson(v);
  for (const auto& [k, v] : strings_) doc["string"][k] = v;
  // Bytes that are not UTF-8 cannot be stored in JSON; they become U+FFFD.
  const std::string body = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  const fs::path target(path_);
  if (target.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      whatIsWrong = "cannot create folder " + Quoted(target.parent_path().string()) + ": " + ec.message();
      return false;
    }
  }

  std::string temp = path_ + std::string(kTempInfix) + std::string(kTempSuffixLength, 'X');
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    whatIsWrong = std::string("cannot create a temporary file: ") + std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, body);
  if (!ok) whatIsWrong = std::string("cannot write: ") + std::strerror(errno);
  if (ok && ::fsync(fd) != 0) {
    whatIsWrong = std::string("cannot sync to disk: ") + std::strerror(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    whatIsWrong = std::string("cannot close the temporary file: ") + std::strerror(errno);
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), path_.c_str()) != 0) {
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
