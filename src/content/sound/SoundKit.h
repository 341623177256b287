// Every sound of the game: one-shot effects, the footstep loop and the music
// loops. MakeSoundKit() only writes down how each is made; a clip is
// synthesised (as 16-bit samples) when first played or asked its length, or
// ahead of that by a ClipsAhead worker, so a start waits for no sound. A
// loop's length is known before it is made. The scene builders hand
// these clips to the sound manager's fields (a list field takes a vector as
// is; its order is the order the manager cycles through). Clips are immutable
// and shared, so one kit serves every scene load. All() lists every clip once,
// in a fixed order, for the gallery and the tests.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_clip.h"

namespace tw::sound {

struct SoundKit {
  // The ninja
  SoundList jumps;     // a short swish as it leaves the wall
  SoundList landings;  // a soft thud as it grips the other wall
  SoundList falls;     // the long slide down after a fatal hit
  ClipRef footsteps;   // seamless loop of running steps

  // Countdown
  ClipRef countdown;  // each tick of 3-2-1
  ClipRef go;         // the start of play

  // Hazards beaten (or, for the roof and the running ninja, smashed by the shield)
  SoundList squirrelHits;
  SoundList birdHits;
  SoundList spikeHits;
  SoundList bombHits;
  SoundList roofHits;
  SoundList enemyHits;  // the running ninja

  // Shield and boosts
  ClipRef shieldCollect;
  ClipRef shieldLost;
  ClipRef squirrelBoost;
  ClipRef birdBoost;
  ClipRef spikeBoost;
  ClipRef bombBoost;

  // Rewards and screens
  SoundList highScore;  // chimes on a rising scale, one per beat of the celebration
  ClipRef failPop;      // the fail screen appears
  ClipRef button;       // any button press

  // Music loops, each a few bars long and seamless
  SoundList runMusic;  // the run picks one at random
  ClipRef homeMusic;

  std::vector<ClipRef> All() const;
  std::vector<ClipRef> Music() const;  // the run's and the home screen's
};

SoundKit MakeSoundKit();

// Makes every clip of a kit ahead of need, the one-shots first, so that they
// are ready before they are played: on a worker thread, or where the build has
// none, a few at a time from the frame loop (MakeFor). Going away it stops the
// worker at once, dropping a clip half made (it is made on need, should it be
// asked for). With `musicWaits` the worker makes the one-shots, then waits for
// MusicMayStart() before the music: a loop takes several times its own size
// in working buffers, which should not come on top of the first frames'
// painting.
class ClipsAhead {
 public:
  explicit ClipsAhead(const SoundKit& kit, bool musicWaits = false);
  ~ClipsAhead();
  ClipsAhead(const ClipsAhead&) = delete;
  ClipsAhead& operator=(const ClipsAhead&) = delete;

  // Without a worker: makes clips in order until `seconds` have passed (at
  // least one). False once every clip is made. Never call it with a worker.
  bool MakeFor(double seconds);
  // The share of the clips made so far, 0..1, as MakeFor counts them.
  float Made() const;
  // Lets a waiting worker go on to the music; any thread, any number of times.
  void MusicMayStart();

 private:
  bool MakeNext();
  void WaitForMusic();

  std::vector<ClipRef> clips_;
  size_t next_ = 0;        // the next clip to make; the worker's own when there is one
  size_t firstMusic_ = 0;  // clips_ holds the one-shots, then the music from here
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool musicMay_ = true;  // under mutex_
  std::thread worker_;
};

}  // namespace tw::sound
