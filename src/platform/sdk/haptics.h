// The haptics library the game plays preset vibration patterns through.
// Backends supply a real one (gamepad rumble on the desktop); headless runs
// record what was played so that tests can see it.
#pragma once
#include <vector>

namespace tw {

enum class HapticPreset {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
};

const char* HapticPresetName(HapticPreset p);

class Haptics {
 public:
  virtual ~Haptics() = default;
  // Plays one preset once; nothing is returned or awaited.
  virtual void Play(HapticPreset preset) = 0;
};

// For machines without a vibration motor.
class NoHaptics : public Haptics {
 public:
  void Play(HapticPreset) override {}
};

// Keeps every preset played, in order.
class RecordingHaptics : public Haptics {
 public:
  void Play(HapticPreset preset) override { played.push_back(preset); }
  std::vector<HapticPreset> played;
};

}  // namespace tw
