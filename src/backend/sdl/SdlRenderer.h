// Private to src/backend/sdl/: a Renderer over an SDL renderer someone else
// owns (the desktop window's). The target keeps the 720 x 1280 logical size
// set by its owner; the bars around the letterboxed picture stay black.
#pragma once
#include <SDL.h>

#include <memory>

#include "backend/sdl/Renderer.h"

namespace tw {

// `target` must outlive the returned renderer (its textures belong to it).
std::unique_ptr<Renderer> MakeRendererOn(SDL_Renderer* target);

}  // namespace tw
