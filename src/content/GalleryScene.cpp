#include "content/GalleryScene.h"

#include <algorithm>
#include <cmath>

#include "content/Kits.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "content/sound/SoundKit.h"
#include "platform/engine.h"

namespace tw {

namespace {

// Plays the clips one after another, 0.2 s each so the whole kit fits in ten
// seconds, and switches the listener off for one clip slot in the middle so
// a recording shows the silence.
class GalleryPlayer : public Behaviour {
 public:
  std::vector<ClipRef> clips;
  Ref<AudioSource> player;
  Ref<AudioListener> listener;
  Ref<Text> label;

  static constexpr float kSlot = 0.2f;
  static constexpr float kMuted = 1.0f;  // seconds of listener-off in the middle

  void Start() override { StartRoutine(PlayAll()); }

 private:
  Routine PlayAll() {
    co_await Wait(0.1f);
    for (size_t i = 0; i < clips.size(); ++i) {
      if (i == clips.size() / 2) {
        // The footstep loop keeps playing, unheard, while the listener is off.
        listener->SetEnabled(false);
        if (label) label->SetText("listener off");
        co_await Wait(kMuted);
        listener->SetEnabled(true);
      }
      player->Stop();
      player->clip = clips[i];
      player->Play();
      if (label) label->SetText(clips[i]->name);
      co_await Wait(kSlot);
    }
    player->Stop();
    if (label) label->SetText("done");
  }
};

}  // namespace

void BuildGallery(Engine& e, const Content& content) {
  GameObject& camera = e.Create("Main Camera");
  camera.SetTag("MainCamera");
  auto& cam = camera.AddComponent<Camera>();
  cam.clearColor = Color::Hex(0x1d2233);
  auto& listener = camera.AddComponent<AudioListener>();

  GameObject& canvasObj = e.Create("Canvas");
  canvasObj.AddComponent<Canvas>();

  auto text = [&](GameObject& parent, const std::string& name, Vec3 at, float size,
                  const std::string& value) -> Text& {
    GameObject& go = e.Create(name, &parent);
    go.GetTransform().SetLocalPosition(at);
    auto& t = go.AddComponent<Text>();
    t.size = {700, size * 1.4f, 0};
    t.fontSize = size;
    t.raycastTarget = false;
    t.SetText(value);
    return t;
  };
  text(canvasObj, "Title", {0, 610, 0}, 34, "Twin Walls: art and sound");
  Text& playing = text(canvasObj, "Playing", {0, -615, 0}, 26, "");

  if (content.art) {
    auto sprites = content.art->All();
    // As many square cells as fit between the title and the clip label.
    const float top = 570, bottom = -580, width = 700;
    int n = static_cast<int>(sprites.size());
    int cols = 1;
    float cell = 0;
    for (int c = 1; c <= n; ++c) {
      float w = width / static_cast<float>(c);
      int rows = (n + c - 1) / c;
      float h = (top - bottom) / static_cast<float>(rows);
      float s = std::min(w, h);
      if (s > cell) {
        cell = s;
        cols = c;
      }
    }
    for (int i = 0; i < n; ++i) {
      const auto& [name, sprite] = sprites[static_cast<size_t>(i)];
      int col = i % cols, row = i / cols;
      Vec3 centre{-width / 2 + cell * (static_cast<float>(col) + 0.5f),
                  top - cell * (static_cast<float>(row) + 0.5f), 0};
      GameObject& item = e.Create(name, &canvasObj);
      item.GetTransform().SetLocalPosition(centre);
      auto& img = item.AddComponent<UiImage>();
      img.sprite = sprite;
      img.raycastTarget = false;
      // Fit the picture in the cell, keeping its shape, with room for its name.
      float iw = static_cast<float>(sprite->Width()), ih = static_cast<float>(sprite->Height());
      float fit = std::min((cell - 8) / iw, (cell - 24) / ih);
      img.size = {iw * fit, ih * fit, 0};
      text(item, "Name", {0, -cell / 2 + 8, 0}, 11, name).color = Color::Hex(0xc8cfe0);
    }
  }

  GameObject& sound = e.Create("Gallery Player");
  auto& player = sound.AddComponent<AudioSource>();
  auto& gallery = sound.AddComponent<GalleryPlayer>();
  gallery.player = &player;
  gallery.listener = &listener;
  gallery.label = &playing;
  gallery.clips = SoundOf(content).All();
}

}  // namespace tw
