// What is at a path, to tell afterwards that nothing there changed: its kind
// and permissions, its inode and device number, a regular file's bytes, a
// link's text and a folder's names.
//   const FileLook before(path);  ...  EXPECT_TRUE(FileLook(path) == before);
#pragma once
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tw {

struct FileLook {
  bool exists = false;
  mode_t mode = 0;
  ino_t ino = 0;
  dev_t rdev = 0;
  std::string bytes;                // a regular file's
  std::string link;                 // a symbolic link's text
  std::vector<std::string> inside;  // a folder's names, sorted

  explicit FileLook(const std::filesystem::path& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return;
    exists = true;
    mode = st.st_mode;
    ino = st.st_ino;
    rdev = st.st_rdev;
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(p, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      bytes = s.str();
    }
    if (S_ISLNK(st.st_mode)) link = std::filesystem::read_symlink(p).string();
    if (S_ISDIR(st.st_mode))
      for (const auto& e : std::filesystem::directory_iterator(p))
        inside.push_back(e.path().filename().string());
    std::sort(inside.begin(), inside.end());
  }
  bool operator==(const FileLook&) const = default;
};

}  // namespace tw
