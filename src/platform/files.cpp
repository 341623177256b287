/*
 * Writes and reads whole files through POSIX descriptors, turning errno values into phrases for
 * messages. Writing loops until the kernel has taken the last byte, then treats close as part of
 * the write. Reading checks the path, opens it, checks the open descriptor and only then copies
 * bytes, with the same test applied at each look.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tw {

std::string CannotWrite(std::string_view what, std::string_view file, std::string_view reason) {
  std::string line = "cannot write ";
  line += what;
  line += " '";
  line += file;
  line += "': ";
  line += reason;
  return line;
}

std::string ErrorText(int err) { return std::strerror(err); }

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  // If 10 bytes are offered and the kernel takes 4, the next call starts at byte 4 with 6 left.
  // Empty input makes no call and succeeds.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason) {
  auto fail = [&](int err) {
    if (reason) *reason = ErrorText(err);
    return false;
  };
  // O_TRUNC empties an existing file here, so a later failure leaves it short or empty, not as it
  // was.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return fail(errno);
  if (!WriteAll(fd, bytes)) {
    // Saved first because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return fail(err);
  }
  // Some filesystems (network ones) only say at close that the data did not fit.
  if (::close(fd) != 0) return fail(errno);
  return true;
}

std::string FileKind(unsigned mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

ReadResult ReadRegularFile(const std::string& path, size_t limit, std::string& out,
                           std::string& why, bool followLinks) {
  auto failed = [&](int err) {
    if (err == ENOENT || err == ENOTDIR) {
      why = "does not exist";
      return ReadResult::Missing;
    }
    why = "cannot be read: " + ErrorText(err);
    return ReadResult::Failed;
  };
  auto check = [&](const struct stat& st) {
    if (!S_ISREG(st.st_mode)) {
      why = "is " + FileKind(st.st_mode) + ", not a regular file";
      return ReadResult::NotRegular;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
      // A limit of 16777216 reads "16 MiB"; 1000 is no whole number of MiB and reads "1000 bytes".
      why = limit % (1u << 20) == 0 ? "is larger than " + std::to_string(limit >> 20) + " MiB"
                                    : "is larger than " + std::to_string(limit) + " bytes";
      return ReadResult::TooLarge;
    }
    return ReadResult::Read;
  };

  struct stat st;
  if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
    return failed(errno);
  if (ReadResult r = check(st); r != ReadResult::Read) return r;
  // O_NONBLOCK lets the open return at once if a FIFO with no writer has appeared since the first
  // look.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    // lstat saw no link, so one was put there afterwards; O_NOFOLLOW refuses it with ELOOP.
    if (errno == ELOOP && !followLinks) {
      why = "is a symbolic link, not a regular file";
      return ReadResult::NotRegular;
    }
    return failed(errno);
  }
  // Whatever took its place between the look and the open is looked at too.
  ReadResult result = ::fstat(fd, &st) == 0 ? check(st) : failed(errno);
  if (result == ReadResult::Read) {
    // Until here `out` keeps the caller's contents; a failure further on leaves it with part of
    // the file.
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        if (out.size() + static_cast<size_t>(n) > limit) {  // it grew while being read
          // One byte over the limit makes check() return TooLarge with its usual wording.
          st.st_size = static_cast<off_t>(limit) + 1;
          result = check(st);
          break;
        }
        out.append(buf, static_cast<size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        result = failed(errno);
        break;
      }
    }
  }
  ::close(fd);
  return result;
}

}  // namespace tw
