// The game's log: "[info] ", "[warning] ", "[error] " lines on standard output
// and, optionally, in a file. Tests can keep the lines in memory. Any thread
// may write (the SDKs log from their own); lines never interleave.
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
  bool OpenFile(const std::string& path);  // false when the file cannot be created
  void KeepLines(bool on) { keep_ = on; }  // for tests: lines() holds every line

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view line) const;  // a whole line, prefix included
  int ErrorCount() const { return errors_; }

 private:
  std::mutex mu_;
  bool stdout_ = true;
  bool keep_ = false;
  std::FILE* file_ = nullptr;
  std::vector<std::string> lines_;
  int errors_ = 0;
};

}  // namespace tw
