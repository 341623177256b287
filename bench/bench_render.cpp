// Cost of a frame's picture on the software path (headless screenshots and a
// window without a GPU), drawn whole as if everything had moved, and of the
// sound device's work. Goals: one 720 x 1280
// frame of a full-screen background, about 60 sprites and 10 labels under
// 4 ms; one second of sound with 16 voices playing under 2 ms of CPU.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/Renderer.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "content/sound/SoundKit.h"
#include "platform/engine.h"
#include "platform/mixer.h"

namespace {

using namespace tw;

// A vertical gradient, opaque: the sky.
SpriteRef Background() {
  Image img(720, 1282);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(40 + y * 100 / img.height);
      p[1] = static_cast<uint8_t>(30 + y * 60 / img.height);
      p[2] = static_cast<uint8_t>(90 + x * 40 / img.width);
      p[3] = 255;
    }
  return MakeSprite("sky", std::move(img), 72);  // 10 x 17.8 units: the whole view
}

// A soft-edged disc with transparent corners, like most of the game's props.
SpriteRef Prop(uint8_t r, uint8_t g, uint8_t b) {
  Image img(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      float d = std::hypot(x - 63.5f, y - 63.5f) / 64;
      uint8_t* p = img.At(x, y);
      p[0] = r, p[1] = g, p[2] = b;
      p[3] = static_cast<uint8_t>(d >= 1 ? 0 : d > 0.9f ? (1 - d) * 10 * 255 : 255);
    }
  return MakeSprite("prop", std::move(img));
}

struct Scene {
  Engine engine;
  std::vector<Text*> labels;
};

// The gameplay view: camera half-height 8.9, a background, 60 props (a fifth
// of them turned, a quarter mirrored), 10 labels on a canvas.
std::unique_ptr<Scene> MakeScene() {
  auto s = std::make_unique<Scene>();
  Engine& e = s->engine;
  e.Logger().SetStdout(false);
  Random rng(7);
  const SpriteRef props[3] = {Prop(230, 80, 60), Prop(90, 200, 120), Prop(240, 220, 90)};
  e.Build([&] {
    Camera& cam = e.Create("Main Camera").AddComponent<Camera>();
    cam.orthographicSize = 8.9f;
    e.Create("Sky").AddComponent<SpriteRenderer>(Background(), -10);
    for (int i = 0; i < 60; ++i) {
      GameObject& go = e.Create("Prop");
      go.GetTransform().SetPosition({rng.Range(-4.5f, 4.5f), rng.Range(-8.5f, 8.5f), 0});
      if (i % 5 == 0) go.GetTransform().SetLocalEulerAngles({0, 0, rng.Range(0.0f, 360.0f)});
      if (i % 4 == 1) go.GetTransform().SetLocalEulerAngles({0, 180, 0});
      go.AddComponent<SpriteRenderer>(props[i % 3], i % 7);
    }
    GameObject& canvas = e.Create("Canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < 10; ++i) {
      GameObject& go = e.Create("Label", &canvas);
      go.GetTransform().SetLocalPosition({0, 560.0f - i * 120, 0});
      Text& t = go.AddComponent<Text>();
      t.size = {600, 90, 0};
      t.fontSize = i == 0 ? 72 : 36;
      t.SetText(i == 0 ? "1234" : "Label number " + std::to_string(i));
      s->labels.push_back(&t);
    }
  });
  return s;
}

// The software renderer, or the benchmark marked as skipped when there is none.
std::unique_ptr<Renderer> OffscreenOrSkip(benchmark::State& state) {
  std::string error;
  auto r = Renderer::MakeOffscreen(&error);
  if (!r) state.SkipWithError(error.c_str());
  return r;
}

void BM_DrawFrameSoftware(benchmark::State& state) {
  auto scene = MakeScene();
  auto r = OffscreenOrSkip(state);
  if (!r) return;
  r->Draw(scene->engine);  // uploads the textures and draws the labels once
  for (auto _ : state) {
    r->TrackDamage(true);  // the whole picture again, as if everything had moved
    r->Draw(scene->engine);
  }
  state.counters["quads"] = r->GetStats().quads;
  state.counters["labels"] = r->GetStats().labels;
}
BENCHMARK(BM_DrawFrameSoftware)->Unit(benchmark::kMillisecond);

// As above, with the score label changing every frame (a run in progress).
void BM_DrawFrameSoftwareScoreChanging(benchmark::State& state) {
  auto scene = MakeScene();
  auto r = OffscreenOrSkip(state);
  if (!r) return;
  r->Draw(scene->engine);
  int score = 1234;
  for (auto _ : state) {
    scene->labels[0]->SetText(std::to_string(++score));
    r->TrackDamage(true);
    r->Draw(scene->engine);
  }
}
BENCHMARK(BM_DrawFrameSoftwareScoreChanging)->Unit(benchmark::kMillisecond);

// The gallery: every sprite of the art kit on one screen, 92 pictures and
// their 92 name labels.
void BM_DrawGallerySoftware(benchmark::State& state) {
  static const art::ArtKit kit = art::MakeArtKit();
  Engine e;
  e.Logger().SetStdout(false);
  Content content;
  content.art = &kit;
  RegisterScenes(e, content);
  e.Scenes().LoadScene("Gallery");
  e.Frame(1.0 / 60);
  auto r = OffscreenOrSkip(state);
  if (!r) return;
  r->Draw(e);
  r->Draw(e);  // the second frame makes the pre-sized copies
  for (auto _ : state) {
    r->TrackDamage(true);
    r->Draw(e);
  }
  state.counters["quads"] = r->GetStats().quads;
  state.counters["labels"] = r->GetStats().labels;
}
BENCHMARK(BM_DrawGallerySoftware)->Unit(benchmark::kMillisecond);

// One second of sound in the audio device's 512-frame buffers, 16 voices.
void BM_MixOneSecondSixteenVoices(benchmark::State& state) {
  Mixer mixer;
  auto clip = std::make_shared<AudioClip>();
  clip->samples.resize(kAudioRate);
  for (size_t i = 0; i < clip->samples.size(); ++i)
    clip->samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
  for (int i = 0; i < 16; ++i) mixer.Start(clip, 0.5f, /*loop=*/true, i * 0.01);
  std::vector<float> buffer(2 * 512);
  for (auto _ : state) {
    for (int done = 0; done < kAudioRate; done += 512) {
      mixer.Mix(buffer.data(), 512);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.counters["voices"] = mixer.ActiveCount();
}
BENCHMARK(BM_MixOneSecondSixteenVoices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
