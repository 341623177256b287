// What a GL renderer says of itself, the same in every build.
#include "backend/sdl/GlProbe.h"

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>

namespace tw {

// Asks the renderer's own GL for its name and looks in it, lowercased, for words that mark a
// software rasteriser. Whatever cannot be asked, such as a renderer that is not GL, counts as
// false.
bool DrawsOnTheProcessor(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  // Comparing six characters lets "opengles2" through as well as "opengl".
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
