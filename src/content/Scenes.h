// The scene build list. RegisterScenes adds every scene of the game to an
// engine, in build order, each built from the content it is handed:
//   Content content{.autoplay = opts.autoplay};
//   RegisterScenes(engine, content);  engine.Scenes().LoadScene("0.Boot");
// The content must outlive the engine's use of the scenes.
#pragma once
#include <string>

namespace tw {

class Engine;

namespace art {
struct ArtKit;
}
namespace sound {
struct SoundKit;
}

// What the scene builders are made from, and the run's settings they need.
struct Content {
  const art::ArtKit* art = nullptr;  // painted as first needed; none: scenes without pictures
  // Read through SoundOf (content/Kits.h); each clip is made when first
  // played or by the app's worker ahead of need. None: silent scenes.
  const sound::SoundKit* sound = nullptr;
  bool autoplay = false;  // a built-in player taps (--autoplay)
  // The player has keys (the desktop's window): the how-to card lists them and
  // a ring marks the button Enter presses.
  bool keyboard = false;
};

// The boot scene, where every run starts unless told otherwise.
inline constexpr const char* kBootScene = "0.Boot";

void RegisterScenes(Engine& engine, const Content& content);

}  // namespace tw
