// The look-and-listen check: every sprite of the art kit on one screen, and
// every clip of the sound kit played in turn (`--scene Gallery`).
#pragma once

namespace tw {

class Engine;
struct Content;

inline constexpr const char* kGalleryScene = "Gallery";

void BuildGallery(Engine& engine, const Content& content);

}  // namespace tw
