// The game's log: "[info] ", "[warning] ", "[error] " lines on standard output
// and, optionally, in a file. Tests can keep the lines in memory. Any thread
// may write (the SDKs log from their own); lines never interleave, and a
// message is always one line (a line break in it becomes a space).
#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Where lines go. Standard output is on by default.
  void SetStdout(bool on) { stdout_ = on; }
  // Also writes every line to `path` from now on. False with `reason` set
  // (the system's word) when the file cannot be created.
  bool OpenFile(const std::string& path, std::string* reason = nullptr);
  // A write to the log file failed: it said so on standard output, in one
  // error line naming the file and the reason, and the file gets no more lines.
  bool FileFailed() const { return fileFailed_; }
  void KeepLines(bool on) { keep_ = on; }  // for tests: lines() holds every line

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view line) const;  // a whole line, prefix included
  int ErrorCount() const { return errors_; }

 private:
  // One line, with mu_ held; the reason the file failed, if it just did.
  std::string WriteLocked(LogLevel level, std::string_view text);
  std::mutex mu_;
  bool stdout_ = true;
  bool keep_ = false;
  std::FILE* file_ = nullptr;
  std::string filePath_;
  bool fileFailed_ = false;
  std::vector<std::string> lines_;
  int errors_ = 0;
};

}  // namespace tw
