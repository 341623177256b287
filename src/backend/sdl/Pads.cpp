// Game controllers and their rumble; see Pads.h.
#include "backend/sdl/Pads.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// Turns a strength of 0 to 1 into SDL's 16-bit motor range, clamping first so the cast cannot
// wrap: 0.5 gives 32768, 1.7 gives 65535.
Uint16 Motor(float strength) {
  return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535));
}

void Pulse(SDL_GameController* pad, const RumblePulse& p) {
  if (p.ms > 0)
    SDL_GameControllerRumble(pad, Motor(p.low), Motor(p.high), static_cast<Uint32>(p.ms));
}

}  // namespace

void Pads::Added(int deviceIndex) {
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(pad);
}

// Matches by joystick instance id, not by the device index that Added takes. The loop must stop
// after the erase, which invalidates its iterator.
void Pads::Removed(SDL_JoystickID id) {
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
      SDL_GameControllerClose(*it);
      controllers_.erase(it);
      return;
    }
}

void Pads::CloseAll() {
  for (SDL_GameController* p : controllers_) SDL_GameControllerClose(p);
  controllers_.clear();
}

// The pad to rumble: the one last pressed if it can, else any that can.
SDL_GameController* Pads::RumblePad() const {
  SDL_GameController* any = nullptr;
  for (SDL_GameController* p : controllers_) {
    if (!SDL_GameControllerHasRumble(p)) continue;
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == lastPad_) return p;
    if (!any) any = p;
  }
  return any;
}

void Pads::Play(HapticPreset preset) {
  SDL_GameController* pad = RumblePad();
  if (!pad) return;
  RumblePattern p = RumbleFor(preset);
  // The first pulse starts at once and the second waits for Tick. With a 40 ms pulse and a 60 ms
  // gap it is due 100 ms from now. A newer preset overwrites a pulse still waiting.
  Pulse(pad, p.first);
  pending_ = p.second;
  dueAt_ = SDL_GetTicks64() + static_cast<Uint64>(p.first.ms + p.gapMs);
}

void Pads::Tick() {
  if (pending_.ms <= 0 || SDL_GetTicks64() < dueAt_) return;
  if (SDL_GameController* pad = RumblePad()) Pulse(pad, pending_);
  // Cleared even when no pad could rumble, so a due pulse is dropped rather than retried.
  pending_ = {};
}

}  // namespace tw
