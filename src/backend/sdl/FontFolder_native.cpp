/*
 * Finds the desktop build's fonts by locating the data folder from the executable's own folder.
 */
#include "backend/sdl/FontFolder.h"
#include "platform/data_folder.h"

namespace tw::sdl {

std::string FontFolder(std::string& error) {
  std::string exe = ExecutableFolder();
  if (auto data = FindDataFolder(exe)) return *data + "/fonts/";
  error = MissingDataFolder(exe);
  return {};
}

}  // namespace tw::sdl
