// The four boosts as one table. A kind's slot names everything that belongs
// to it across the behaviours a boost involves: its pips, effect and count on
// the boost controller, its stored boost count (the home screen's level bar),
// its cues on the sound manager and its colour for the player's foot effect.
// The per-kind fields keep their names, since scene builders and scene data
// set them by name; the behaviours' code goes through the table.
#pragma once
#include <array>

#include "platform/engine.h"

namespace tw {

class BoostController;
class GamePlaySoundManager;
class PlayerCollider;
enum class HitCue;

enum class BoostKind { Squirrel, Bird, Spike, Bomb };

inline constexpr int kBoostKindCount = 4;
inline constexpr std::array<BoostKind, kBoostKindCount> kBoostKinds = {
    BoostKind::Squirrel, BoostKind::Bird, BoostKind::Spike, BoostKind::Bomb};

struct BoostSlot {
  Ref<GameObject> BoostController::*pips;    // children 0..2 light up with the count
  Ref<GameObject> BoostController::*effect;  // shown while the kind's boost runs
  const char* effectName;                    // that effect's object in the scene
  int BoostController::*count;               // take-outs in a row, 0..3
  const char* levelKey;                      // stored count of the kind's boosts
  ClipRef GamePlaySoundManager::*boostClip;  // played when the boost starts
  HitCue hit;                                // the kind's hit sound
  Color PlayerCollider::*colour;             // the foot effect after a point of this kind
};

const BoostSlot& Slot(BoostKind kind);

}  // namespace tw
