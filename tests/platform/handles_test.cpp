// Handles that read as absent once their target is destroyed, static
// singletons across scene loads, and calls through absent handles.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "web_support.h"

namespace tw {
namespace {

using test::Journal;
using test::QuietEngine;
using test::Recorder;

constexpr double kFrame = 1 / 60.0;

// A scene-wide behaviour that publishes itself on creation, as the game's managers do.
class Manager : public Behaviour {
 public:
  // Shared by all tests in the program and longer lived than any engine, so the tests that read it
  // reset it first. Awake fills it, which means the handle is set as soon as the object is built.
  static inline Ref<Manager> Instance;
  void Awake() override { Instance = this; }
  int value = 7;
};

TEST(Handles, ARefToADestroyedObjectOrComponentReadsPresentUntilTheEndOfTheFrameAndAbsentAfter) {
  Journal j;
  QuietEngine e;
  GameObject* go = nullptr;
  e.Build([&] {
    go = &e.Create("Bird");
    go->AddComponent<Recorder>(j, "Bird");
  });
  Ref<GameObject> object = go;
  Ref<Recorder> behaviour = go->GetComponent<Recorder>();
  Ref<Behaviour> asBase = behaviour;
  bool presentDuringTheFrame = false;
  // The destruction is asked for from inside Update, so the three handles are read in the middle
  // of the frame that will carry it out. The handle typed as the base class must follow the same
  // target as the exact one.
  go->GetComponent<Recorder>()->onUpdate = [&] {
    e.Destroy(*go);
    presentDuringTheFrame = object && behaviour && asBase;
  };
  e.Frame(kFrame);
  EXPECT_TRUE(presentDuringTheFrame);
  EXPECT_FALSE(object);
  EXPECT_FALSE(behaviour);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_TRUE(object == nullptr);
}

TEST(Handles, DestroyingAParentMakesRefsToItsChildrenAndTheirComponentsAbsent) {
  Journal j;
  QuietEngine e;
  GameObject *parent = nullptr, *child = nullptr;
  e.Build([&] {
    parent = &e.Create("Roof");
    child = &e.Create("Piece", parent);
    child->AddComponent<Recorder>(j, "Piece");
  });
  Ref<GameObject> childRef = child;
  Ref<Recorder> childBehaviour = child->GetComponent<Recorder>();
  e.Destroy(*parent);
  // Destroy only marks the parent here; the child goes with it in the next frame.
  EXPECT_TRUE(childRef);
  e.Frame(kFrame);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(childBehaviour);
}

TEST(Handles, DestroyWithADelayRemovesTheObjectOnlyOnceThatMuchGameTimeHasPassed) {
  QuietEngine e;
  GameObject* go = nullptr;
  e.Build([&] { go = &e.Create("InitHomes"); });
  Ref<GameObject> ref = go;
  // The delay counts in game time, so the scale set afterwards still stretches it: 0.1 s takes 0.2
  // s of real time.
  e.Destroy(*go, 0.1f);
  e.Time().SetTimeScale(0.5f);
  // Frames of 1/64 s are exact in binary, so the sums on both sides of 0.1 s carry no rounding
  // error.
  for (int i = 0; i < 12; ++i) e.Frame(1 / 64.0);  // 0.09375 s of game time
  EXPECT_TRUE(ref);
  e.Frame(1 / 64.0);  // 0.1015625 s
  EXPECT_FALSE(ref);
}

TEST(Handles, AStaticSingletonReadsAbsentAfterItsSceneIsUnloaded) {
  Manager::Instance.Reset();
  QuietEngine e;
  e.Scenes().Add("2.Home", [](Engine& en) { en.Create("Manager").AddComponent<Manager>(); });
  e.Scenes().Add("3.GamePlay", [](Engine& en) { en.Create("Ground"); });
  e.Scenes().LoadScene("2.Home");
  e.Frame(kFrame);
  ASSERT_TRUE(Manager::Instance);
  EXPECT_EQ(Manager::Instance->value, 7);
  // The second scene has no Manager, so nothing fills the handle again and it can only read absent
  // because its target is gone.
  e.Scenes().LoadScene("3.GamePlay");
  e.Frame(kFrame);
  EXPECT_FALSE(Manager::Instance);
}

TEST(Handles, AStaticSingletonReadsAbsentOnceItsEngineIsGone) {
  Manager::Instance.Reset();
  {
    // The inner block ends the engine's life before the last check, so the handle has to tell that
    // its target is gone with no engine left to ask.
    QuietEngine e;
    e.Build([&] { e.Create("Manager").AddComponent<Manager>(); });
    ASSERT_TRUE(Manager::Instance);
  }
  EXPECT_FALSE(Manager::Instance);
}

// The engine hands the storage of a destroyed object to the next one of its
// type: handles to the old one, and its pending calls, must not see the new one.
class Pinger : public Behaviour {
 public:
  static std::span<const Operation> Operations() {
    static const Operation kOperations[] = {
        {"Ping", &Pinger::Ping},
    };
    return kOperations;
  }
  void Ping() { ++pings; }
  int pings = 0;
};

TEST(Handles, AnObjectMadeInTheStorageOfADestroyedOneIsNotReachedThroughTheOldOnesHandles) {
  QuietEngine e;
  GameObject* old = nullptr;
  e.Build([&] { old = &e.Create("Hazard"); });
  Pinger& oldPinger = old->AddComponent<Pinger>();
  // Due after 0.05 s, about three frames, so it is still pending when its owner is destroyed in
  // the first.
  oldPinger.Invoke("Ping", 0.05f);
  Ref<GameObject> oldObject = old;
  Ref<Pinger> oldBehaviour = &oldPinger;
  // The addresses are kept as plain pointers because they are only compared later, never followed.
  const void* oldAddress = old;
  const void* oldPingerAddress = &oldPinger;
  e.Destroy(*old);
  e.Frame(kFrame);
  ASSERT_FALSE(oldObject);

  GameObject* fresh = nullptr;
  e.Build([&] { fresh = &e.Create("Hazard"); });
  Pinger& freshPinger = fresh->AddComponent<Pinger>();
  // Without reuse the checks below would hold trivially, so the test insists that the new object
  // sits at the old address.
  EXPECT_EQ(static_cast<const void*>(fresh), oldAddress) << "the storage was not reused";
  EXPECT_EQ(static_cast<const void*>(&freshPinger), oldPingerAddress);
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldBehaviour);
  EXPECT_TRUE(Ref<GameObject>(fresh));
  // The new behaviour has the same address, type and operation name as the old one, so a pending
  // call matched by those alone would show up here.
  EXPECT_FALSE(freshPinger.IsInvoking("Ping"));
  // Ten frames are about 0.17 s, well past the moment the old call was due.
  for (int i = 0; i < 10; ++i) e.Frame(kFrame);
  EXPECT_EQ(freshPinger.pings, 0);  // the old one's scheduled call died with it
  EXPECT_EQ(fresh->Name(), "Hazard");
  EXPECT_EQ(e.Find("Hazard"), fresh);
}

// An object's names, placement, children and components sit in a record of
// their own, handed on like the object's storage: the next object starts clean.
TEST(Handles, AnObjectMadeWhereADestroyedOneWasStartsWithNoneOfItsState) {
  QuietEngine e;
  GameObject *old = nullptr, *child = nullptr;
  e.Build([&] {
    old = &e.Create("Hazard");
    // Each value set from here on differs from what a new object must show, so anything left over
    // would fail a check below.
    old->SetName("Renamed");
    old->SetTag("Enemy");
    Transform& t = old->GetTransform();
    t.SetLocalPosition({3, 4, 5});
    t.SetLocalEulerAngles({0, 180, 0});
    t.SetLocalScale({2, 2, 2});
    child = &e.Create("Child", old);
    old->AddComponent<Pinger>();
  });
  // Destroying the parent frees the storage of both objects, and the next one made may get either.
  const GameObject* used[] = {old, child};
  e.Destroy(*old);
  e.Frame(kFrame);

  GameObject* fresh = nullptr;
  e.Build([&] { fresh = &e.Create("Bird"); });
  ASSERT_TRUE(fresh == used[0] || fresh == used[1]) << "the storage was not reused";
  const Transform& t = fresh->GetTransform();
  EXPECT_EQ(fresh->Name(), "Bird");
  EXPECT_EQ(fresh->Tag(), "Untagged");
  EXPECT_EQ(&t.GetGameObject(), fresh);
  EXPECT_EQ(t.LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(t.LocalEulerAngles(), (Vec3{0, 0, 0}));
  EXPECT_EQ(t.LocalScale(), (Vec3{1, 1, 1}));
  // A half turn about the y axis would make this (-1, 0, 0), so it also catches a rotation left
  // over in a derived direction.
  EXPECT_EQ(t.Right(), (Vec3{1, 0, 0}));
  EXPECT_EQ(t.ChildCount(), 0);
  EXPECT_EQ(t.Parent(), nullptr);
  EXPECT_TRUE(fresh->Components().empty());
  // The lookups by name and tag must have let go of the old objects too, not just the record.
  EXPECT_EQ(e.Find("Renamed"), nullptr);
  EXPECT_EQ(e.Find("Child"), nullptr);
  EXPECT_EQ(e.FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(e.ObjectCount(), 1u);
}

TEST(HandlesDeathTest, CallingThroughARefThatWasNeverSetStopsWithAMessage) {
  TW_SKIP_IN_WEB_BUILD("needs a separate process");
  Ref<GameObject> none;
  // The call has to end the process with this message on the error output; the cast discards a
  // result that is never reached.
  EXPECT_DEATH_IF_SUPPORTED((void)none->Name(), "call through an absent reference");
}

TEST(HandlesDeathTest, CallingThroughARefToADestroyedBehaviourStopsWithAMessage) {
  TW_SKIP_IN_WEB_BUILD("needs a separate process");
  // The whole statement runs in the process that is meant to die, so the engine is built inside
  // it. The handle is still good when the destruction is asked for, and the write after the frame
  // is the call that must stop.
  EXPECT_DEATH_IF_SUPPORTED(
      {
        QuietEngine e;
        Ref<Manager> m;
        e.Build([&] { m = &e.Create("Manager").AddComponent<Manager>(); });
        e.Destroy(m->GetGameObject());
        e.Frame(kFrame);
        m->value = 3;
      },
      "call through an absent reference");
}

}  // namespace
}  // namespace tw
