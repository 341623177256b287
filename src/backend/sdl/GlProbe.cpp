// Kept apart from Desktop.cpp: SDL_syswm.h brings in Xlib and its macros.
#include "backend/sdl/GlProbe.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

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

bool DrawsOnTheProcessor(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned name);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!text) return false;
  std::string name(reinterpret_cast<const char*>(text));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace tw
