// Files the game is given or asked to write.
//
// Output files (the log, screenshots, sound recordings, scene dumps): one way
// to write a whole file, and one wording for a failure, which names the file
// and says why.
//   std::string why;
//   if (!WriteWholeFile(path, text, &why)) {
//     log.Error(CannotWrite("the scene dump", path, why));  // and fail the run
//   }
//
// Input files (the preferences, scripts): only regular files of a bounded
// size are read, and nothing else at that path is ever waited on or read.
//   std::string text, why;
//   if (ReadRegularFile(path, 16u << 20, text, why) != ReadResult::Read) { say "'path' " + why }
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

enum class ReadResult {
  Read,        // `out` holds the whole file
  Missing,     // nothing at the path (or a part of it is not a folder)
  NotRegular,  // a folder, FIFO, device, socket (or, when links are not followed, a link)
  TooLarge,    // more than the limit
  Failed,      // the system refused (permissions, I/O)
};

// Reads the whole of a regular file of at most `limit` bytes. What is at the
// path is looked at before it is opened, it is opened without blocking, and it
// is looked at again before a byte is read, so that a FIFO or a device there
// is never waited on or read. Unless `followLinks`, a symbolic link counts as
// not regular. On anything but Read, `why` completes "'<path>' ...":
// "is a folder, not a regular file", "is larger than 16 MiB",
// "cannot be read: Permission denied".
ReadResult ReadRegularFile(const std::string& path, size_t limit, std::string& out,
                           std::string& why, bool followLinks = true);

// "a folder", "a named pipe (FIFO)", "a character device", ... for the
// st_mode of a file that is not a regular one.
std::string FileKind(unsigned mode);

// "cannot write the screenshot 'shots/a.png': No space left on device"
std::string CannotWrite(std::string_view what, std::string_view file, std::string_view reason);

// Creates or truncates `path` and writes `bytes` to it. False with `reason`
// set to the system's word for what went wrong (strerror).
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason);

// Writes all of `bytes` to `fd`, going on after interrupted or partial
// writes. False with errno set when the system refuses.
bool WriteAll(int fd, std::string_view bytes);

// The system's word for an errno value.
std::string ErrorText(int err);

}  // namespace tw
