// Every sound of the game, synthesised at start-up by MakeSoundKit(): one-shot
// effects, the footstep loop and the music loops. The scene builders hand
// these clips to the sound manager's fields (a list field takes a vector as
// is; its order is the order the manager cycles through). Clips are immutable
// and shared, so one kit serves every scene load. All() lists every clip once,
// in a fixed order, for the gallery and the tests.
#pragma once
#include <vector>

#include "platform/audio_clip.h"

namespace tw::sound {

struct SoundKit {
  // The ninja
  std::vector<ClipRef> jumps;     // a short swish as it leaves the wall
  std::vector<ClipRef> landings;  // a soft thud as it grips the other wall
  std::vector<ClipRef> falls;     // the long slide down after a fatal hit
  ClipRef footsteps;              // seamless loop of running steps

  // Countdown
  ClipRef countdown;  // each tick of 3-2-1
  ClipRef go;         // the start of play

  // Hazards beaten (or, for the roof and the running ninja, smashed by the shield)
  std::vector<ClipRef> squirrelHits;
  std::vector<ClipRef> birdHits;
  std::vector<ClipRef> spikeHits;
  std::vector<ClipRef> bombHits;
  std::vector<ClipRef> roofHits;
  std::vector<ClipRef> enemyHits;  // the running ninja

  // Shield and boosts
  ClipRef shieldCollect;
  ClipRef shieldLost;
  ClipRef squirrelBoost;
  ClipRef birdBoost;
  ClipRef spikeBoost;
  ClipRef bombBoost;

  // Rewards and screens
  std::vector<ClipRef> highScore;  // chimes on a rising scale, one per beat of the celebration
  ClipRef failPop;                 // the fail screen appears
  ClipRef button;                  // any button press

  // Music loops, each a few bars long and seamless
  std::vector<ClipRef> runMusic;  // the run picks one at random
  ClipRef homeMusic;

  std::vector<ClipRef> All() const;
};

SoundKit MakeSoundKit();

}  // namespace tw::sound
