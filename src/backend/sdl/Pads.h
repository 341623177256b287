// The game controllers the desktop front end has open, as they come and go,
// and the haptics that rumble them: a preset plays on the pad last pressed if
// it can rumble, else on any that can, and its second pulse is fired by Tick
// once it is due (all on the main thread).
#pragma once
#include <SDL.h>

#include <vector>

#include "backend/sdl/Rumble.h"
#include "platform/sdk/haptics.h"

namespace tw {

class Pads final : public Haptics {
 public:
  Pads() = default;
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;
  ~Pads() override { CloseAll(); }

  void Added(int deviceIndex);      // SDL_CONTROLLERDEVICEADDED
  void Removed(SDL_JoystickID id);  // SDL_CONTROLLERDEVICEREMOVED
  void Pressed(SDL_JoystickID id) { lastPad_ = id; }
  void CloseAll();

  void Play(HapticPreset preset) override;
  void Tick();

 private:
  SDL_GameController* RumblePad() const;

  std::vector<SDL_GameController*> controllers_;
  SDL_JoystickID lastPad_ = -1;
  RumblePulse pending_;
  Uint64 dueAt_ = 0;  // SDL ticks
};

}  // namespace tw
