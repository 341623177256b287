// A quiet engine with recorded haptics and opened links, and the little
// pieces the home-screen behaviours need: clips, sprites, UI objects.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/audio/VibrationController.h"
#include "game/screens/HomeController.h"
#include "platform/engine.h"

namespace tw::test {

// A clip of `seconds` of silence.
inline ClipRef Clip(const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(static_cast<size_t>(seconds * kAudioRate), 0.0f);
  return c;
}

inline SpriteRef Pic(const std::string& name, int w = 8, int h = 8) {
  return MakeSprite(name, Image(w, h));
}

struct ScreensEngine {
  RecordingHaptics haptics;
  Engine e;
  std::vector<std::string> opened;  // links handed to the link opener

  ScreensEngine() {
    e.Logger().KeepLines(true);
    e.Logger().SetStdout(false);
    e.SetHaptics(&haptics);
    e.App().SetLinkOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // Statics live for the app run; every test is a fresh app run.
    HomeController::ReviewInt = 0;
    HomeController::isshowBanner = false;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(1 / 60.0);
  }
};

}  // namespace tw::test
