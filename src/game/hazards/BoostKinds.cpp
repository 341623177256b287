/*
 * Holds the constant table that ties each boost kind to its fields, keys, clip and colour. Entries
 * are member pointers, not objects, so a caller applies them to its own instance, as
 * BoostController does with this->*Slot(k).count.
 */
#include "game/hazards/BoostKinds.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/hazards/BoostController.h"
#include "game/run/PlayerCollider.h"
#include "game/run/PrefKeys.h"

namespace tw {

namespace {
using B = BoostController;
using S = GamePlaySoundManager;
using P = PlayerCollider;

// In the order of BoostKind.
constexpr std::array<BoostSlot, kBoostKindCount> kSlots = {{
    {&B::SquirrelParent, &B::SqBoost, "SqBoost", &B::SquirrelInt, keys::SquirrelLevel,
     &S::SqBoostClip, HitCue::Squirrel, &P::SquirrelColor},
    {&B::BirdParent, &B::BrdBoost, "BrdBoost", &B::BirdInt, keys::BirdLevel, &S::BirdBoostClip,
     HitCue::Bird, &P::BirdColor},
    {&B::SpikeParent, &B::SpkBoost, "SpkBoost", &B::SpikeInt, keys::SpikeLevel, &S::SpikeBoostClip,
     HitCue::Spike, &P::SpikeColor},
    {&B::BombParent, &B::BmBoost, "BmBoost", &B::BombInt, keys::BombLevel, &S::BombBoostClip,
     HitCue::Bomb, &P::BombColor},
}};
}  // namespace

// The enum value is the row index, unchecked: Bird is 1 and gets the second row. Reordering the
// enum means reordering the rows.
const BoostSlot& Slot(BoostKind kind) { return kSlots[static_cast<size_t>(kind)]; }

}  // namespace tw
