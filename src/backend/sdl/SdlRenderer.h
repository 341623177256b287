// Private to src/backend/sdl/: a Renderer over an SDL renderer someone else
// owns (the desktop window's). The target keeps the 720 x 1280 logical size
// set by its owner; the bars around the letterboxed picture stay black.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "backend/sdl/Renderer.h"

namespace tw {

// `target` must outlive the returned renderer (its textures belong to it).
std::unique_ptr<Renderer> MakeRendererOn(SDL_Renderer* target);

// An off-screen renderer drawing into 720 x 1280 ARGB8888 `pixels` (rows
// `pitch` bytes apart) that someone else owns and keeps alive longer: the
// window's streaming texture, so that the frame is not copied into it.
std::unique_ptr<Renderer> MakeRendererInto(void* pixels, int pitch, std::string* error);

}  // namespace tw
