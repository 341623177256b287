// The content kits as the builders read them: a scene built without pictures
// or sounds (a test that never paints the art) gets an empty kit, whose
// sprites and clips are all absent, instead of a null pointer.
//   const art::ArtKit& art = ArtOf(content);
#pragma once
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "content/sound/SoundKit.h"

namespace tw {

const art::ArtKit& ArtOf(const Content& content);
const sound::SoundKit& SoundOf(const Content& content);

// One kit of each per process, made on first use: for the tests and
// benchmarks that build many scenes (the app makes its own).
const art::ArtKit& SharedArtKit();
const sound::SoundKit& SharedSoundKit();

}  // namespace tw
