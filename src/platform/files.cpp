/*
 * Replaces and reads whole files through POSIX calls, turning errno into step or result codes with
 * readable text. A write settles the target name and permissions, fills a temporary file beside it
 * through WriteAll, then renames it into place. A read judges the path before and after opening
 * it, then copies blocks until the end. Between calls nothing is shared but errno, so each failure
 * has to be captured before another system call can overwrite it.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/detail/huge_pages.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

FileStamp Stamp(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = static_cast<uint64_t>(st.st_dev);
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<int64_t>(st.st_size);
  // Seconds and nanoseconds join in one count: 2 s and 5 ns give 2000000005.
  s.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

// Renames `from` to `to` unless `to` exists. EEXIST when it does.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two codes mean the flag or the call is unsupported here. Any other, EEXIST included, is
  // the final answer and stays in errno for the caller.
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // The filesystem (or the C library) cannot refuse to replace; check first instead.
  struct stat st;
  // lstat rather than stat, so that a link pointing nowhere still counts as a taken name.
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void FsyncFolder(const fs::path& folder) {
  // parent_path() of a bare name such as "a.txt" is empty, which stands for the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The new file is already in place; a folder that cannot be synced only
  // weakens the guarantee across power loss, so it is not a failed write.
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? Stamp(st) : FileStamp{};
}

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
  while (done < bytes.size()) {
    // A write may take fewer bytes than offered: if 4 of 10 go out, the next round offers the 6
    // from offset 4.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool FollowLinks(const std::string& path, std::string& out, int& err) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    // Given a null buffer, realpath allocates the result itself, hence the free below.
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
  // The cap ends a cycle such as a -> b -> a, which would otherwise be walked for ever.
  for (int hops = 0; hops < 40; ++hops) {
    // The first name that is not a link is the answer, even if nothing exists there. realpath
    // cannot give it, as it fails on a missing target.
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
    // A relative link counts from the folder holding it: "/a/b" pointing at "c/d" leads to
    // "/a/c/d".
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  err = ELOOP;
  return false;
}

std::string MoveAside(const std::string& path, std::string_view tag) {
  std::string base = path;
  base.append(".").append(tag).append("-");
  base += std::to_string(static_cast<long long>(std::time(nullptr)));
  for (int n = 1; n < 10000; ++n) {
    std::string to = n == 1 ? base : base + "-" + std::to_string(n);
    if (RenameNoReplace(path, to)) return to;
    // Only a taken name is worth another number; other errors would just repeat.
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

WriteResult WriteWholeFile(const std::string& path, std::string_view bytes,
                           const WriteOptions& options) {
  WriteResult r;
  auto fail = [&](WriteStep step, int err) {
    r.failedAt = step;
    r.why = ErrorText(err);
    return r;
  };
  std::string target = path;
  if (options.followLinks) {
    int err = 0;
    if (!FollowLinks(path, target, err)) return fail(WriteStep::Create, err);
  }
  // Only a regular file is replaced, and the new one gets its permissions.
  unsigned mode = options.newMode & 07777;
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      r.failedAt = WriteStep::NotRegular;
      r.why = "is " + FileKind(st.st_mode) + ", not a regular file";
      return r;
    }
    mode = st.st_mode & 07777;
  }

  // mkstemp's name, made with O_EXCL and without following a link, so that
  // nothing planted beside the file is ever opened.
  std::string temp = target;
  // mkostemp overwrites the six X in place, so `temp` then holds the real name. Staying in the
  // target's folder matters because rename cannot cross filesystems.
  temp.append(kTempInfix).append(kTempSuffixLength, 'X');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail(WriteStep::Create, errno);
  WriteStep failed = WriteStep::None;
  int err = 0;
  // Keeps the first failure and its errno, so the later close and unlink cannot hide the real
  // cause.
  auto check = [&](bool ok, WriteStep step) {
    if (failed == WriteStep::None && !ok) {
      failed = step;
      err = errno;
    }
  };
  check(WriteAll(fd, bytes), WriteStep::Write);
  // mkostemp creates the file as 0600, so that mode needs no call.
  if (failed == WriteStep::None && mode != 0600)
    check(::fchmod(fd, mode) == 0, WriteStep::Permissions);
  // Has to come before the rename, or a power cut could leave the new name on data that never
  // reached the disk.
  if (failed == WriteStep::None && options.durable) check(::fsync(fd) == 0, WriteStep::Sync);
  // Taken while the descriptor is open and after the mode is set; the rename keeps inode, size and
  // modification time, so it also describes the final file.
  if (failed == WriteStep::None && ::fstat(fd, &st) == 0) r.written = Stamp(st);
  check(::close(fd) == 0, WriteStep::Close);
  if (failed == WriteStep::None)
    check(std::rename(temp.c_str(), target.c_str()) == 0, WriteStep::Replace);
  if (failed != WriteStep::None) {
    ::unlink(temp.c_str());
    // Close or rename can fail after the stamp was taken.
    r.written = {};
    return fail(failed, err);
  }
  if (options.durable) FsyncFolder(fs::path(target).parent_path());
  return r;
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

// `out` is left alone until both looks pass, but a failure during the reading leaves part of the
// file in it, so use it only on Read.
ReadResult ReadRegularFile(const std::string& path, size_t limit, std::string& out,
                           std::string& why, bool followLinks, FileStamp* stamp) {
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
      // A limit of 16777216 reads as "16 MiB", one of 1000 as "1000 bytes".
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
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    // With O_NOFOLLOW this is how open reports a link that appeared after the lstat.
    if (errno == ELOOP && !followLinks) {
      why = "is a symbolic link, not a regular file";
      return ReadResult::NotRegular;
    }
    return failed(errno);
  }
  // Whatever took its place between the look and the open is looked at too.
  ReadResult result = ::fstat(fd, &st) == 0 ? check(st) : failed(errno);
  if (result == ReadResult::Read && stamp) *stamp = Stamp(st);
  if (result == ReadResult::Read) {
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    detail::AdviseHugePages(out.data(), out.capacity());
    char buf[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        // Tested before appending, so `out` never holds more than `limit` bytes.
        if (out.size() + static_cast<size_t>(n) > limit) {  // it grew while being read
          // One byte over the limit makes check() give TooLarge with its usual text.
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
