#include "content/Scenes.h"

#include <memory>

#include "content/BootScenes.h"
#include "content/GalleryScene.h"
#include "content/GamePlayScene.h"
#include "content/HomeScene.h"
#include "content/art/ArtKit.h"
#include "game/run/SelectedBackground.h"
#include "platform/engine.h"

namespace tw {

namespace {

static_assert(art::kBackgroundCount == kBackgroundCount,
              "the art kit paints one theme per background the shop sells");

// A scene starts between frames, when nothing is drawn: the layers of the
// themes other than the chosen one can go (they are painted again if chosen).
void KeepChosenTheme(Engine& e, const Content& c) {
  if (!c.art) return;
  c.art->KeepTheme(SelectedBackground(e.PlayerPrefs()) - 1);
}

}  // namespace

void RegisterScenes(Engine& engine, const Content& content) {
  const Content* c = &content;
  auto game = [c](void (*build)(Engine&, const Content&)) {
    return [c, build](Engine& e) {
      KeepChosenTheme(e, *c);
      build(e, *c);
    };
  };
  // The boot goes on to whatever follows it: the loading screen.
  engine.Scenes().Add(kBootScene, game(BuildBoot));
  engine.Scenes().Add("1.Loading", game(BuildLoading));
  engine.Scenes().Add("2.Home", game(BuildHome));
  // Every load of the gameplay scene hands out the same templates and clips,
  // made at the first (the kits may be set after this).
  auto parts = std::make_shared<std::unique_ptr<GamePlayParts>>();
  engine.Scenes().Add("3.GamePlay", [c, parts](Engine& e) {
    KeepChosenTheme(e, *c);
    if (!*parts) *parts = std::make_unique<GamePlayParts>(*c);
    BuildGamePlay(e, *c, **parts);
  });
  // Not part of the game: the look-and-listen check of the art and sound kits.
  // It stays last so that the game scenes keep their build positions.
  engine.Scenes().Add(kGalleryScene, [c](Engine& e) { BuildGallery(e, *c); });
}

}  // namespace tw
