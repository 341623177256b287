// A compact fingerprint of a clip, to tell whether the synthesiser still
// makes the sound players know: per short window, its loudness (RMS) and its
// brightness (the RMS of the sample-to-sample steps over the RMS, scaled to
// hertz: a sine of f Hz reads about f; noise and high partials read higher).
// The reference in data/sound_reference.txt was taken from the kit as
// released; TW_WRITE_SOUND_REFERENCE=1 writes it anew, for a deliberate change
// of sound.
#pragma once
#include <cmath>
#include <cstddef>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio_clip.h"

namespace tw::sound {

inline constexpr size_t kFingerprintWindow = kAudioRate / 50;  // 20 ms

struct FingerprintWindow {
  float rms = 0;
  float brightnessHz = 0;  // 0 where the window is silent
};

struct Fingerprint {
  size_t samples = 0;
  std::vector<FingerprintWindow> windows;
};

template <typename Sample>
Fingerprint TakeFingerprint(const std::vector<Sample>& s, float scale = 1) {
  Fingerprint f;
  f.samples = s.size();
  for (size_t from = 0; from < s.size(); from += kFingerprintWindow) {
    const size_t to = std::min(s.size(), from + kFingerprintWindow);
    double sum = 0, steps = 0;
    for (size_t i = from; i < to; ++i) {
      double x = static_cast<double>(s[i]) * scale;
      sum += x * x;
      if (i > 0) {
        double d = x - static_cast<double>(s[i - 1]) * scale;
        steps += d * d;
      }
    }
    const double n = static_cast<double>(to - from);
    FingerprintWindow w;
    w.rms = static_cast<float>(std::sqrt(sum / n));
    if (w.rms > 1e-4f)
      w.brightnessHz =
          static_cast<float>(std::sqrt(steps / sum) * kAudioRate / (2 * std::numbers::pi));
    f.windows.push_back(w);
  }
  return f;
}

// The reference file: "clip NAME SAMPLES", then one "RMS BRIGHTNESS" line a window.
inline std::map<std::string, Fingerprint> ReadFingerprints(const std::string& path) {
  std::map<std::string, Fingerprint> all;
  std::ifstream in(path);
  std::string line;
  Fingerprint* current = nullptr;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "clip") {
      std::string name;
      words >> name;
      current = &all[name];
      words >> current->samples;
    } else if (current) {
      FingerprintWindow w;
      w.rms = std::stof(first);
      words >> w.brightnessHz;
      current->windows.push_back(w);
    }
  }
  return all;
}

inline bool WriteFingerprints(const std::string& path,
                              const std::vector<std::pair<std::string, Fingerprint>>& all) {
  std::ofstream out(path);
  for (const auto& [name, f] : all) {
    out << "clip " << name << ' ' << f.samples << '\n';
    char buf[64];
    for (const FingerprintWindow& w : f.windows) {
      std::snprintf(buf, sizeof buf, "%.5f %.0f\n", w.rms, w.brightnessHz);
      out << buf;
    }
  }
  return static_cast<bool>(out);
}

}  // namespace tw::sound
