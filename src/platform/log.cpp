/*
 * Sends each message to standard output, an optional file and an optional list in memory. Write
 * flattens line breaks and takes the lock, then WriteLocked puts out the prefixed line and hands
 * back a reason if the file just failed. Write reports that reason through a second WriteLocked
 * call.
 */
#include "platform/log.h"

#include <algorithm>
#include <cerrno>

#include "platform/files.h"

namespace tw {

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::OpenFile(const std::string& path, std::string* reason) {
  // The earlier file is closed before the new one is tried, so a failed open leaves no log file.
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "we");
  if (!file_) {
    if (reason) *reason = ErrorText(errno);
    return false;
  }
  filePath_ = path;
  fileFailed_ = false;
  return true;
}

void Log::Write(LogLevel level, std::string_view text) {
  // One message, one line: a line break inside it would start a line that
  // carries no level.
  std::string joined;
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    joined = text;
    std::replace_if(
        joined.begin(), joined.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    text = joined;
  }
  std::lock_guard lock(mu_);
  std::string failure = WriteLocked(level, text);
  // Said once, where it can still be read; the file gets no more lines.
  if (!failure.empty())
    WriteLocked(LogLevel::Error, CannotWrite("the log file", filePath_, failure));
}

std::string Log::WriteLocked(LogLevel level, std::string_view text) {
  const char* prefix = level == LogLevel::Info      ? "[info] "
                       : level == LogLevel::Warning ? "[warning] "
                                                    : "[error] ";
  if (level == LogLevel::Error) ++errors_;
  if (stdout_) {
    std::fputs(prefix, stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  std::string failure;
  if (file_) {
    std::fputs(prefix, file_);
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    if (std::fflush(file_) != 0 || std::ferror(file_)) {
      // Read before fclose, which can overwrite errno.
      failure = ErrorText(errno);
      std::fclose(file_);
      // With file_ null, the error line Write adds next skips this block and cannot fail again,
      // and the destructor does not close the file twice.
      file_ = nullptr;
      fileFailed_ = true;
    }
  }
  if (keep_) lines_.push_back(std::string(prefix) + std::string(text));
  return failure;
}

bool Log::Contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace tw
