/*
 * Proves that a kind's slot, a bundle of pointers to members and key names, reaches that kind's
 * own fields and no other's. One test compares the slots pairwise; the other drives one kind at a
 * time through the real boost controller and sound manager, then checks all kinds for leaks. The
 * scene names clips and objects after their kind, so a crossed slot shows up as a wrong name or a
 * wrong count.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/hazards/BoostKinds.h"
#include "hazard_fixture.h"

namespace tw {
namespace {

using hazard_test::HazardScene;
using hazard_test::MakeClip;

// The fixture's hit lists and the clips, pips and effects below are named
// after the kind they belong to, so a slot that reaches another kind's field
// shows in the name.
const char* const kNames[kBoostKindCount] = {"squirrel", "bird", "spike", "bomb"};

struct KindScene : HazardScene {
  GameObject* pips[kBoostKindCount] = {};
  GameObject* effects[kBoostKindCount] = {};

  // The clips go in through the base class's hook, before any Awake; the pips and effects are
  // built afterwards, when the base constructor has already created boost and run a frame.
  KindScene()
      : HazardScene([](HazardScene& s) {
          for (BoostKind k : kBoostKinds) {
            const std::string name = kNames[static_cast<size_t>(k)];
            // The dot binds tighter than ->*, so the slot yields a pointer to member that is then
            // applied to the sound manager.
            s.sound->*Slot(k).boostClip = MakeClip(name + "-boost", 0.1f);
          }
        }) {
    e.Build([&] {
      for (BoostKind k : kBoostKinds) {
        const size_t i = static_cast<size_t>(k);
        pips[i] = &e.Create(std::string(kNames[i]) + "-pips");
        for (int p = 0; p < 3; ++p) e.Create("Pip" + std::to_string(p), pips[i]);
        effects[i] = &e.Create(std::string(kNames[i]) + "-effect");
        effects[i]->SetActive(false);
        boost->*Slot(k).pips = pips[i];
        boost->*Slot(k).effect = effects[i];
      }
    });
    e.PlayerPrefs().SetInt(keys::SoundPref, 1);
    run->IsGameStarted = true;
    boost->UpdateBoosters();
  }

  int Lit(size_t kind) const {
    int n = 0;
    for (int p = 0; p < 3; ++p)
      n += pips[kind]->GetTransform().GetChild(p)->GetGameObject().ActiveSelf();
    return n;
  }
  std::string Playing() const {
    const ClipRef& clip = sound->selfAudioSource->clip;
    return clip ? clip->name : "";
  }
};

TEST(BoostKinds, NoTwoKindsShareAFieldAKeyOrACue) {
  for (BoostKind a : kBoostKinds)
    for (BoostKind b : kBoostKinds) {
      if (a == b) continue;
      const BoostSlot &x = Slot(a), &y = Slot(b);
      EXPECT_NE(x.pips, y.pips);
      EXPECT_NE(x.effect, y.effect);
      EXPECT_NE(x.count, y.count);
      EXPECT_NE(x.boostClip, y.boostClip);
      EXPECT_NE(x.colour, y.colour);
      EXPECT_NE(x.hit, y.hit);
      // The keys and names are C strings, so STRNE compares their text; NE would compare
      // addresses.
      EXPECT_STRNE(x.levelKey, y.levelKey);
      EXPECT_STRNE(x.effectName, y.effectName);
    }
}

TEST(BoostKinds, EachKindsSlotDrivesItsOwnPipsCountEffectLevelAndSounds) {
  for (BoostKind k : kBoostKinds) {
    KindScene s;
    const size_t i = static_cast<size_t>(k);
    const std::string name = kNames[i];

    s.sound->OnHit(Slot(k).hit);
    EXPECT_EQ(s.Playing(), name + "0") << name;

    // Two adds light two pips without boosting; the third, below, starts the boost.
    s.boost->Add(k);
    s.boost->Add(k);
    for (BoostKind other : kBoostKinds) {
      const size_t j = static_cast<size_t>(other);
      EXPECT_EQ(s.boost->Count(other), j == i ? 2 : 0) << name << " / " << kNames[j];
      EXPECT_EQ(s.Lit(j), j == i ? 2 : 0) << name << " / " << kNames[j];
    }
    EXPECT_FALSE(s.boost->IsBoosted) << name;

    s.sound->selfAudioSource->Stop();
    s.boost->Add(k);
    EXPECT_TRUE(s.boost->IsBoosted) << name;
    EXPECT_EQ(s.Playing(), name + "-boost");
    for (BoostKind other : kBoostKinds) {
      const size_t j = static_cast<size_t>(other);
      EXPECT_EQ(s.effects[j]->ActiveSelf(), j == i) << name << " / " << kNames[j];
      // The default of -1 tells a key that was not written from a stored 0.
      EXPECT_EQ(s.e.PlayerPrefs().GetInt(Slot(other).levelKey, -1), j == i ? 1 : -1)
          << name << " / " << kNames[j];
    }
  }
}

}  // namespace
}  // namespace tw
