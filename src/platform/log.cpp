#include "platform/log.h"

#include <algorithm>

namespace tw {

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::OpenFile(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Log::Write(LogLevel level, std::string_view text) {
  const char* prefix = level == LogLevel::Info      ? "[info] "
                       : level == LogLevel::Warning ? "[warning] "
                                                    : "[error] ";
  std::lock_guard lock(mu_);
  if (level == LogLevel::Error) ++errors_;
  if (stdout_) {
    std::fputs(prefix, stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  if (file_) {
    std::fputs(prefix, file_);
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  if (keep_) lines_.push_back(std::string(prefix) + std::string(text));
}

bool Log::Contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace tw
