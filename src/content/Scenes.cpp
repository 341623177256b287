#include "content/Scenes.h"

#include "content/GalleryScene.h"
#include "content/GamePlayScene.h"
#include "platform/engine.h"
#include "screens/BootToRun.h"

namespace tw {

namespace {

// For now only the camera and the ear every scene needs.
void BuildBoot(Engine& e, const Content&) {
  GameObject& camera = e.Create("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<Camera>();
  camera.AddComponent<AudioListener>();
  // Until the loader and the home screen exist, the boot goes straight to a run.
  e.Create("Boot").AddComponent<BootToRun>();
}

}  // namespace

void RegisterScenes(Engine& engine, const Content& content) {
  const Content* c = &content;
  engine.Scenes().Add(kBootScene, [c](Engine& e) { BuildBoot(e, *c); });
  engine.Scenes().Add("3.GamePlay", [c](Engine& e) { BuildGamePlay(e, *c); });
  // Not part of the game: the look-and-listen check of the art and sound kits.
  // It stays last so that the game scenes keep their build positions.
  engine.Scenes().Add(kGalleryScene, [c](Engine& e) { BuildGallery(e, *c); });
}

}  // namespace tw
