/*
 * Turns the executable's path into an ordered list of candidate folders and picks the first that
 * is a directory. The search and the error line both build that same list, so the message names
 * the places tried. An empty executable folder means unknown and gives no candidates.
 */
#include "platform/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tw {

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without saying so; a result that fills the buffer therefore counts
  // as failure.
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // Root stays "/", since an empty result would read as unknown.
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// "/usr/bin" -> "/usr", "/bin" -> "", "bin" -> "."; a trailing slash is ignored.
std::string Parent(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return ".";
  return folder.substr(0, slash);
}

}  // namespace

std::vector<std::string> DataFolderCandidates(const std::string& exeFolder) {
  if (exeFolder.empty()) return {};
  std::string here = exeFolder.back() == '/' ? exeFolder : exeFolder + "/";
  std::vector<std::string> tried{Parent(exeFolder) + "/share/twinwalls"};
  // "/usr/bin" gives "/usr/share/twinwalls", then "/usr/bin/share/twinwalls".
  if (std::string beside = here + "share/twinwalls"; beside != tried[0]) tried.push_back(beside);
  return tried;  // a program in "/" has one place to look
}

std::optional<std::string> FindDataFolder(const std::string& exeFolder) {
  for (std::string& c : DataFolderCandidates(exeFolder)) {
    struct stat st {};
    // stat follows links, so a linked folder passes.
    if (stat(c.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::move(c);
  }
  return std::nullopt;
}

std::string MissingDataFolder(const std::string& exeFolder) {
  std::vector<std::string> tried = DataFolderCandidates(exeFolder);
  if (tried.empty())
    return "the game's data folder share/twinwalls cannot be found: the system "
           "does not say where the game's program is";
  std::string line = "the game's data folder is missing: no " + tried[0];
  for (size_t i = 1; i < tried.size(); ++i) line += " nor " + tried[i];
  return line;
}

}  // namespace tw
