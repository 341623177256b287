/*
 * Hands out kits by reference: the content's own, an empty static one when it has none, or a
 * shared one that a function-local static builds once.
 */
#include "content/Kits.h"

namespace tw {

const art::ArtKit& ArtOf(const Content& content) {
  static const art::ArtKit kNone{};
  return content.art ? *content.art : kNone;
}

const sound::SoundKit& SoundOf(const Content& content) {
  static const sound::SoundKit kNone{};
  return content.sound ? *content.sound : kNone;
}

const art::ArtKit& SharedArtKit() {
  static const art::ArtKit kit = art::MakeArtKit();
  return kit;
}

const sound::SoundKit& SharedSoundKit() {
  static const sound::SoundKit kit = sound::MakeSoundKit();
  return kit;
}

}  // namespace tw
