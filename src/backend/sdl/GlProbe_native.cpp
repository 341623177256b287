// Kept apart from Desktop.cpp: SDL_syswm.h brings in Xlib and its macros.
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "backend/sdl/GlProbe.h"

namespace tw {

namespace {

bool HasGpuDevice() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/dev/dri", ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return fs::exists("/dev/nvidiactl", ec) || fs::exists("/dev/nvidia0", ec);
}

}  // namespace

bool OnlySoftwareGl(SDL_Window* window) {
  if (!HasGpuDevice()) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // Xlib is already loaded by SDL's X11 driver; asked through it, not linked.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return false;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
  bool direct = !query;  // cannot ask: assume it can
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
    direct = direct || query(info.info.x11.display, extension, &opcode, &event, &error);
  dlclose(xlib);
  return !direct;
#else
  (void)window;
  return false;
#endif
}

}  // namespace tw
