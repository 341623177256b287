// Where the game's own read-only files are: share/twinwalls/, found from the
// folder of the running executable, never from the working folder or a path
// fixed at build time, so that an installed tree runs wherever it was put.
//   installed   <prefix>/bin/twinwalls   <prefix>/share/twinwalls/
//   build       build/release/twinwalls  build/release/share/twinwalls/ (CMake makes it)
// Today the folder holds fonts/, links to the system's DejaVu fonts.
//   if (auto data = FindDataFolder(ExecutableFolder())) open *data + "/fonts/DejaVuSans.ttf";
//   else log MissingDataFolder(ExecutableFolder())
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tw {

// The folder of the running program (symbolic links resolved); empty when the
// system does not say (the browser build).
std::string ExecutableFolder();

// The folders tried for a program in `exeFolder`, in order.
std::vector<std::string> DataFolderCandidates(const std::string& exeFolder);

// The first candidate that is a folder (or a link to one).
std::optional<std::string> FindDataFolder(const std::string& exeFolder);

// The one line saying that none was found and where it was looked for.
std::string MissingDataFolder(const std::string& exeFolder);

}  // namespace tw
