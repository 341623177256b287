// Opening links on the desktop: xdg-open, spawned without a shell.
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/app.h"

extern char** environ;

namespace tw {

bool OpenWithDesktop(const std::string& url) {
  if (!IsWebLink(url)) return false;
  pid_t pid;
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // Reaped off the main thread, so that the frame never waits for it and it
  // never lingers as a zombie.
  std::thread([pid] {
    int status;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace tw
