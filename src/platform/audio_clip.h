// Sound clips: mono float PCM at a fixed rate, synthesised at start-up.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace tw {

inline constexpr int kAudioRate = 48000;

struct AudioClip {
  std::string name;
  std::vector<float> samples;  // mono, -1..1, at kAudioRate
  float Length() const { return static_cast<float>(samples.size()) / kAudioRate; }
};
using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace tw
