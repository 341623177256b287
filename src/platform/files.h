// Files the game is given or asked to write.
//
// Every file the game writes (the preferences, the consent record, scene
// dumps, sound recordings) is written whole, one way: to a new temporary file
// beside it, made exclusively and never through a link, then renamed over it,
// so a reader sees the old file or the new one and never half of one. A
// failure names the file and says why.
//   WriteResult r = WriteWholeFile(path, text);
//   if (!r) log.Error(CannotWrite("the scene dump", path, r.why));  // and fail the run
//
// Input files (the preferences, the consent record, scripts): only regular
// files of a bounded size are read, and nothing else at that path is ever
// waited on or read.
//   std::string text, why;
//   if (ReadRegularFile(path, 16u << 20, text, why) != ReadResult::Read) { say "'path' " + why }
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

// One version of a file: another program's file put in its place (renamed
// over it, or written in place) differs in at least one of these.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of what is at `path` now, links not followed; `exists` false
// when nothing is there.
FileStamp StampOf(const std::string& path);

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
// `stamp`, when given, is set to the stamp of the file read.
ReadResult ReadRegularFile(const std::string& path, size_t limit, std::string& out,
                           std::string& why, bool followLinks = true, FileStamp* stamp = nullptr);

// "a folder", "a named pipe (FIFO)", "a character device", ... for the
// st_mode of a file that is not a regular one.
std::string FileKind(unsigned mode);

// "cannot write the screenshot 'shots/a.png': No space left on device"
std::string CannotWrite(std::string_view what, std::string_view file, std::string_view reason);

struct WriteOptions {
  // Synced to disk, and its folder after the rename, so that the new file
  // outlives a power cut (the store and the consent record; not dumps).
  bool durable = false;
  // A symbolic link at the path is followed and its target replaced (the
  // link stays); otherwise a link counts as not a regular file.
  bool followLinks = false;
  // Permissions of a new file; a file replaced keeps its own.
  unsigned newMode = 0644;
};

// Where a write stopped.
enum class WriteStep {
  None,         // written
  NotRegular,   // a folder, FIFO, device, socket or link is at the path: never replaced
  Create,       // the temporary file could not be made (no folder, no room, no permission)
  Write,        // writing it
  Permissions,  // giving it the replaced file's permissions
  Sync,         // syncing it to disk
  Close,        // closing it (some filesystems only say then that it did not fit)
  Replace,      // renaming it over the file
};

struct WriteResult {
  WriteStep failedAt = WriteStep::None;
  // Completes "cannot write ... 'path': ": the system's word ("No space left
  // on device"), or "is a folder, not a regular file".
  std::string why;
  FileStamp written;  // the new file's stamp, when written
  explicit operator bool() const { return failedAt == WriteStep::None; }
};

// The temporary files WriteWholeFile makes: "<file>" + kTempInfix + six
// characters, in the file's folder. One left behind by a crash is never read.
inline constexpr std::string_view kTempInfix = ".tmp-";
inline constexpr size_t kTempSuffixLength = 6;

// Writes `bytes` as the whole of the file at `path`, as the header says.
// Only nothing, or a regular file, at the path is replaced; anything else is
// left as it is (WriteStep::NotRegular). On failure the temporary file is
// removed and the file at the path is untouched.
WriteResult WriteWholeFile(const std::string& path, std::string_view bytes,
                           const WriteOptions& options = {});

// The file that `path` names once symbolic links are followed: the canonical
// name of an existing file, or the last name a chain of links points at when
// it ends nowhere yet. False with `err` set (ELOOP, ...) when it cannot be told.
bool FollowLinks(const std::string& path, std::string& out, int& err);

// Renames `path` to "<path>.<tag>-<unix time>", adding "-2", "-3", ... when
// that name is taken, never replacing anything. Returns the new name, or ""
// with errno set.
std::string MoveAside(const std::string& path, std::string_view tag);

// Writes all of `bytes` to `fd`, going on after interrupted or partial
// writes. False with errno set when the system refuses.
bool WriteAll(int fd, std::string_view bytes);

// The system's word for an errno value.
std::string ErrorText(int err);

}  // namespace tw
