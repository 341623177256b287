#include "content/Scenes.h"

#include "content/BootScenes.h"
#include "content/GalleryScene.h"
#include "content/GamePlayScene.h"
#include "content/HomeScene.h"
#include "platform/engine.h"

namespace tw {

void RegisterScenes(Engine& engine, const Content& content) {
  const Content* c = &content;
  // The boot goes on to whatever follows it: the loading screen.
  engine.Scenes().Add(kBootScene, [c](Engine& e) { BuildBoot(e, *c); });
  engine.Scenes().Add("1.Loading", [c](Engine& e) { BuildLoading(e, *c); });
  engine.Scenes().Add("2.Home", [c](Engine& e) { BuildHome(e, *c); });
  engine.Scenes().Add("3.GamePlay", [c](Engine& e) { BuildGamePlay(e, *c); });
  // Not part of the game: the look-and-listen check of the art and sound kits.
  // It stays last so that the game scenes keep their build positions.
  engine.Scenes().Add(kGalleryScene, [c](Engine& e) { BuildGallery(e, *c); });
}

}  // namespace tw
