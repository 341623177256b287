// The order in which the engine calls behaviour hooks: creation, start,
// frames, mid-frame instantiation and destruction, activation and teardown.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine.h"

namespace tw {
namespace {

using test::Count;
using test::IndexOf;
using test::Journal;
using test::QuietEngine;
using test::Recorder;

// Shorter than the 0.02 second physics step, so a first frame of this length runs no FixedUpdate.
// A second one brings game time to about 0.033 and with it one step.
constexpr double kFrame = 1 / 60.0;

TEST(Lifecycle, ASceneBuildWakesEachBehaviourThenEnablesItBeforeTheNextAndStartsNoneUntilTheFrame) {
  // Declared before the engine so that it outlives it: the engine's shutdown still fires OnDisable
  // and OnDestroy, and the recorders write those here.
  Journal j;
  QuietEngine e;
  // Build runs the whole callback first and wakes the new objects afterwards, in the order they
  // were made. Each behaviour gets Awake and OnEnable as a pair, so A1 is already enabled when A2
  // wakes.
  e.Build([&] {
    auto& a = e.Create("A");
    a.AddComponent<Recorder>(j, "A1");
    a.AddComponent<Recorder>(j, "A2");
    e.Create("B").AddComponent<Recorder>(j, "B1");
  });
  EXPECT_EQ(j, (Journal{"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "B1.Awake",
                        "B1.OnEnable"}));
  // These recorders were made without the extra true argument, so they log no frame hooks and the
  // frame adds just the three Starts.
  e.Frame(kFrame);
  EXPECT_EQ(j, (Journal{"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "B1.Awake",
                        "B1.OnEnable", "A1.Start", "A2.Start", "B1.Start"}));
}

TEST(Lifecycle, StartRunsOnceBeforeTheFirstPhysicsStepAndTheFirstUpdate) {
  Journal j;
  QuietEngine e;
  // The true makes the recorder also log FixedUpdate, Update and LateUpdate, which the order
  // checks below need.
  e.Build([&] { e.Create("A").AddComponent<Recorder>(j, "A", true); });
  e.Frame(0.05);  // long enough for two physics steps in the first frame
  e.Frame(0.05);
  e.Frame(0.05);
  // The slice further down reads entries 3 to 6, so the test must stop here if the journal is
  // shorter. Entries 0 to 2 are Awake, OnEnable and Start; the 0.05 second frame then holds the
  // steps at 0.02 and 0.04.
  ASSERT_GE(j.size(), 7u);
  EXPECT_EQ(Count(j, "A.Start"), 1);
  EXPECT_LT(IndexOf(j, "A.Start"), IndexOf(j, "A.FixedUpdate"));
  EXPECT_LT(IndexOf(j, "A.Start"), IndexOf(j, "A.Update"));
  // Within a frame: physics steps, then Update, then LateUpdate.
  EXPECT_EQ(Journal(j.begin() + 3, j.begin() + 7),
            (Journal{"A.FixedUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST(Lifecycle, AnAwakeFindsObjectsMadeLaterInTheSameSceneBuild) {
  Journal j;
  QuietEngine e;
  GameObject* foundByName = nullptr;
  GameObject* foundByTag = nullptr;
  e.Build([&] {
    auto& r = e.Create("Manager").AddComponent<Recorder>(j, "M");
    // The hook is set after AddComponent returns and still runs, because nothing wakes until the
    // build callback has ended. For the same reason it can find the two objects created below it.
    r.onAwake = [&] {
      foundByName = e.Find("FlowerDrops");
      foundByTag = e.FindWithTag("Player");
    };
    e.Create("FlowerDrops");
    e.Create("Ninja").SetTag("Player");
  });
  ASSERT_NE(foundByName, nullptr);
  EXPECT_EQ(foundByName->Name(), "FlowerDrops");
  ASSERT_NE(foundByTag, nullptr);
  EXPECT_EQ(foundByTag->Name(), "Ninja");
}

// Whether an object wakes is decided when its turn comes, not when the build ends: First's Awake
// runs while Second is still waiting, and switching Second off then takes away its turn.
TEST(Lifecycle, AnObjectDeactivatedByAnEarlierAwakeOfTheSameBuildGetsNoAwake) {
  Journal j;
  QuietEngine e;
  e.Build([&] {
    auto& first = e.Create("First").AddComponent<Recorder>(j, "First");
    first.onAwake = [&] {
      if (GameObject* second = e.Find("Second")) second->SetActive(false);
    };
    e.Create("Second").AddComponent<Recorder>(j, "Second");
  });
  EXPECT_EQ(j, (Journal{"First.Awake", "First.OnEnable"}));
  e.Frame(kFrame);
  EXPECT_EQ(Count(j, "Second.Awake"), 0);
  EXPECT_EQ(e.Find("Second"), nullptr);  // inactive objects are not found
}

// Activation wakes an object on the spot, so Second's Awake and OnEnable land between First's own
// two hooks. When the build's waking reaches Second afterwards, it must see that it is already
// awake and pass it by.
TEST(Lifecycle, AnObjectSwitchedOnByAnEarlierAwakeOfTheSameBuildWakesOnce) {
  Journal j;
  QuietEngine e;
  GameObject* second = nullptr;
  e.Build([&] {
    auto& first = e.Create("First").AddComponent<Recorder>(j, "First");
    // Captures the pointer variable by reference, since it is still null here and is filled in on
    // the next line. The hook reads it only after the build callback has finished.
    first.onAwake = [&] { second->SetActive(true); };
    second = &e.Create("Second");
    second->SetActive(false);
    second->AddComponent<Recorder>(j, "Second");
  });
  EXPECT_EQ(j, (Journal{"First.Awake", "Second.Awake", "Second.OnEnable", "First.OnEnable"}));
}

TEST(Lifecycle, AnObjectInstantiatedByAnAwakeUnderAnObjectNotYetAwakeWakesInsideInstantiate) {
  Journal j;
  QuietEngine e;
  // A template is a callable that builds one copy in the given engine and returns its root object.
  // Instantiate runs it and wakes what it made.
  Template section = [&](Engine& en) -> GameObject& {
    auto& go = en.Create("Section");
    go.AddComponent<Recorder>(j, "Section");
    return go;
  };
  e.Build([&] {
    auto& track = e.Create("Track").AddComponent<Recorder>(j, "Track");
    track.onAwake = [&] {
      GameObject* holder = e.Find("Holder");
      // A failed ASSERT leaves only this hook, not the whole test. That is enough to keep a null
      // holder away from Instantiate, where it would no longer ask for a parent.
      ASSERT_NE(holder, nullptr);
      e.Instantiate(section, holder);
      j.push_back("Instantiated");
    };
    e.Create("Holder").AddComponent<Recorder>(j, "Holder");
  });
  // Section is awake before its parent Holder is. A script may use what it instantiated as soon as
  // the call returns, so the copy can't be left to wait for the rest of the build's waking.
  EXPECT_EQ(j, (Journal{"Track.Awake", "Section.Awake", "Section.OnEnable", "Instantiated",
                        "Track.OnEnable", "Holder.Awake", "Holder.OnEnable"}));
}

TEST(Lifecycle, AnObjectInstantiatedDuringUpdateWakesInsideInstantiateAndStartsNextFrame) {
  Journal j;
  QuietEngine e;
  Template bomb = [&](Engine& en) -> GameObject& {
    auto& go = en.Create("Bomb");
    go.AddComponent<Recorder>(j, "Bomb", true);
    return go;
  };
  e.Build([&] {
    auto& spawner = e.Create("Spawner").AddComponent<Recorder>(j, "Spawner");
    // The done flag lives inside the lambda, which is why it is mutable. Without it the second
    // frame would spawn another bomb, and its lines would mix into the slice checked at the end.
    spawner.onUpdate = [&, done = false]() mutable {
      if (done) return;
      done = true;
      j.push_back("Instantiate begins");
      e.Instantiate(bomb);
      j.push_back("Instantiate returned");
    };
  });
  e.Frame(kFrame);
  int begins = IndexOf(j, "Instantiate begins");
  // The slice runs to the end of the journal, so it also shows what is absent: a bomb made during
  // Update gets no Start, Update or LateUpdate in that same frame.
  EXPECT_EQ(Journal(j.begin() + begins, j.end()),
            (Journal{"Instantiate begins", "Bomb.Awake", "Bomb.OnEnable", "Instantiate returned"}));
  // The first frame gave about 0.0167 seconds, under one step. This one makes it about 0.0267, so
  // exactly one FixedUpdate falls between the bomb's Start and its first Update.
  e.Frame(0.01);  // brings game time to one physics step
  int returned = IndexOf(j, "Instantiate returned");
  EXPECT_EQ(Journal(j.begin() + returned + 1, j.end()),
            (Journal{"Bomb.Start", "Bomb.FixedUpdate", "Bomb.Update", "Bomb.LateUpdate"}));
}

// The Start phase doesn't take in behaviours that wake while it is running. Late wakes at once
// inside Instantiate, but its Start belongs to the next frame's phase.
TEST(Lifecycle, AnObjectInstantiatedInStartStartsNextFrameNotInTheSameStartPhase) {
  Journal j;
  QuietEngine e;
  Template t = [&](Engine& en) -> GameObject& {
    auto& go = en.Create("Late");
    go.AddComponent<Recorder>(j, "Late");
    return go;
  };
  e.Build([&] {
    auto& r = e.Create("Early").AddComponent<Recorder>(j, "Early");
    r.onStart = [&] { e.Instantiate(t); };
  });
  e.Frame(kFrame);
  EXPECT_EQ(Count(j, "Late.Awake"), 1);
  EXPECT_EQ(Count(j, "Late.Start"), 0);
  e.Frame(kFrame);
  EXPECT_EQ(Count(j, "Late.Start"), 1);
}

// Destroy only marks the object. It keeps its hooks, its name and its place under its parent until
// the end of the frame, after every LateUpdate, and is torn down then.
TEST(Lifecycle, AnObjectDestroyedDuringUpdateRunsTheRestOfTheFrameAndIsStillFound) {
  Journal j;
  QuietEngine e;
  GameObject* parent = nullptr;
  GameObject* victim = nullptr;
  // Starts at a value no child count can have, so the check fails if the LateUpdate hook never
  // runs.
  int childrenSeenInLateUpdate = -1;
  GameObject* foundInLateUpdate = nullptr;
  e.Build([&] {
    parent = &e.Create("Parent");
    // Created before the victim, so its Update runs first. The victim's own Update then comes
    // after the Destroy call, which is what the count of one has to show.
    auto& killer = e.Create("Killer").AddComponent<Recorder>(j, "Killer");
    victim = &e.Create("Victim", parent);
    victim->AddComponent<Recorder>(j, "Victim", true);
    killer.onUpdate = [&] { e.Destroy(*victim); };
    killer.onLate = [&] {
      foundInLateUpdate = e.Find("Victim");
      childrenSeenInLateUpdate = parent->GetTransform().ChildCount();
    };
  });
  // These references turn false once their target is gone, both for the object and for a behaviour
  // on it. They must be taken now, while the raw pointer is still good.
  Ref<GameObject> victimRef = victim;
  Ref<Recorder> victimBehaviour = victim->GetComponent<Recorder>();
  e.Frame(kFrame);
  EXPECT_EQ(Count(j, "Victim.Update"), 1);
  EXPECT_EQ(Count(j, "Victim.LateUpdate"), 1);
  // The victim no longer exists here, so its pointer is compared as a value and not followed.
  EXPECT_EQ(foundInLateUpdate, victim);
  EXPECT_EQ(childrenSeenInLateUpdate, 1);
  EXPECT_LT(IndexOf(j, "Victim.LateUpdate"), IndexOf(j, "Victim.OnDisable"));
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(victimBehaviour);
  EXPECT_EQ(e.Find("Victim"), nullptr);
  EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
}

// Teardown walks the tree twice. OnDisable goes from the deepest object up, so a child can still
// use its parent; then OnDestroy goes from the root down.
TEST(Lifecycle, TeardownDisablesChildrenBeforeParentsAndDestroysParentsBeforeChildren) {
  Journal j;
  QuietEngine e;
  GameObject* root = nullptr;
  e.Build([&] {
    root = &e.Create("Root");
    root->AddComponent<Recorder>(j, "Root");
    auto& child = e.Create("Child", root);
    child.AddComponent<Recorder>(j, "Child");
    e.Create("Grandchild", &child).AddComponent<Recorder>(j, "Grandchild");
  });
  e.Frame(kFrame);
  j.clear();
  // Called between frames, so the object lives on until the end of the next one. The Frame call is
  // what carries out the destruction.
  e.Destroy(*root);
  e.Frame(kFrame);
  EXPECT_EQ(j, (Journal{"Grandchild.OnDisable", "Child.OnDisable", "Root.OnDisable",
                        "Root.OnDestroy", "Child.OnDestroy", "Grandchild.OnDestroy"}));
  EXPECT_EQ(e.ObjectCount(), 0u);
}

TEST(Lifecycle, AnObjectDestroyedFromAnOnDestroyGoesInTheSamePass) {
  Journal j;
  QuietEngine e;
  GameObject *bird = nullptr, *effect = nullptr;
  e.Build([&] {
    bird = &e.Create("Bird");
    effect = &e.Create("Effect");
    effect->AddComponent<Recorder>(j, "Effect");
    // This runs while the engine is already removing Bird, so Effect is added to the work in
    // progress.
    bird->AddComponent<Recorder>(j, "Bird").onDestroy = [&] { e.Destroy(*effect); };
  });
  Ref<GameObject> effectRef = effect;
  e.Destroy(*bird);
  // One frame must take both objects. If the pass worked from a list fixed at its start, Effect
  // would survive until the following frame and its reference would still hold.
  e.Frame(kFrame);
  EXPECT_FALSE(effectRef);
  EXPECT_EQ(Count(j, "Effect.OnDestroy"), 1);
}

TEST(Lifecycle, AnObjectInstantiatedUnderAnInactiveParentWaitsForItsActivation) {
  Journal j;
  QuietEngine e;
  GameObject* panel = nullptr;
  e.Build([&] {
    panel = &e.Create("Panel");
    panel->SetActive(false);
  });
  Template t = [&](Engine& en) -> GameObject& {
    auto& go = en.Create("Row");
    go.AddComponent<Recorder>(j, "Row");
    return go;
  };
  // The template creates Row without a parent, where it would count as active. Instantiate has to
  // put it under the panel before deciding whether to wake it, or the journal would not be empty
  // here.
  GameObject& row = e.Instantiate(t, panel);
  EXPECT_EQ(row.GetTransform().Parent(), &panel->GetTransform());
  EXPECT_TRUE(j.empty());
  // Activation wakes the waiting child inside this call; no frame runs before the journal is
  // checked.
  panel->SetActive(true);
  EXPECT_EQ(j, (Journal{"Row.Awake", "Row.OnEnable"}));
}

// OnDestroy is paired with Awake. A behaviour that never woke has nothing to undo, so it is
// removed without hearing any hook.
TEST(Lifecycle, AnObjectThatWasNeverActiveGetsNoOnDestroy) {
  Journal j;
  QuietEngine e;
  GameObject* hidden = nullptr;
  e.Build([&] {
    hidden = &e.Create("Hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>(j, "Hidden");
  });
  e.Destroy(*hidden);
  e.Frame(kFrame);
  EXPECT_TRUE(j.empty());
}

TEST(Lifecycle, AnInactiveObjectAndTheChildrenUnderItGetNoAwakeUntilActivated) {
  Journal j;
  QuietEngine e;
  GameObject* panel = nullptr;
  e.Build([&] {
    panel = &e.Create("Panel");
    panel->SetActive(false);
    panel->AddComponent<Recorder>(j, "Panel");
    // Label is never switched off itself; it is held back only because an object above it is
    // inactive.
    e.Create("Label", panel).AddComponent<Recorder>(j, "Label");
  });
  // Three frames show that the passing of time does not wake an inactive tree.
  for (int i = 0; i < 3; ++i) e.Frame(kFrame);
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(panel->ActiveInHierarchy());

  // The whole tree wakes inside this call, parent before child, each behaviour enabled before the
  // next one wakes. Start is still left to the frame that follows.
  panel->SetActive(true);
  EXPECT_EQ(j, (Journal{"Panel.Awake", "Panel.OnEnable", "Label.Awake", "Label.OnEnable"}));
  e.Frame(kFrame);
  EXPECT_EQ(Count(j, "Panel.Start"), 1);
  EXPECT_EQ(Count(j, "Label.Start"), 1);
}

// Awake depends on the object being active, while OnEnable, Start and the frame hooks also need
// the behaviour itself to be enabled.
TEST(Lifecycle, ADisabledBehaviourIsAwokenButNotEnabledAndStartsWhenFirstEnabled) {
  Journal j;
  QuietEngine e;
  Recorder* r = nullptr;
  e.Build([&] {
    r = &e.Create("A").AddComponent<Recorder>(j, "A", true);
    r->SetEnabled(false);
  });
  e.Frame(kFrame);
  EXPECT_EQ(j, (Journal{"A.Awake"}));
  r->SetEnabled(true);
  // Game time reaches about 0.033 seconds here, past the first step at 0.02, which is where the
  // single FixedUpdate comes from. Start still goes before it, though the object has been awake
  // for a frame.
  e.Frame(kFrame);
  EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update",
                        "A.LateUpdate"}));
}

// Each step acts on a tree Parent > Child and lists the hooks it should fire.
struct FlipCase {
  const char* name;
  // Called once the tree has started and the journal has been cleared, so the expected list holds
  // only what the action itself fires.
  std::function<void(GameObject& parent, GameObject& child, Recorder& childBehaviour)> act;
  Journal expected;
};
void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class ActivationFlips : public ::testing::TestWithParam<FlipCase> {};

// A behaviour is in effect on when it is enabled, its object is active and so is every object
// above it. OnEnable and OnDisable follow changes of that combined state, not the single switches.
// No frame runs after the action, so the hooks must fire inside the calls.
TEST_P(ActivationFlips, FireOnlyWhereTheEffectiveStateChanges) {
  Journal j;
  QuietEngine e;
  GameObject *parent = nullptr, *child = nullptr;
  Recorder* childBehaviour = nullptr;
  e.Build([&] {
    parent = &e.Create("Parent");
    parent->AddComponent<Recorder>(j, "P");
    child = &e.Create("Child", parent);
    childBehaviour = &child->AddComponent<Recorder>(j, "C");
  });
  e.Frame(kFrame);
  j.clear();
  GetParam().act(*parent, *child, *childBehaviour);
  EXPECT_EQ(j, GetParam().expected);
}

// A plain deactivation goes from the parent down, P before C, unlike the teardown of a destroyed
// tree, which disables the deepest object first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationFlips,
    ::testing::Values(FlipCase{"DeactivatingAParentDisablesItsChildFirst",
                               [](GameObject& p, GameObject&, Recorder&) { p.SetActive(false); },
                               {"P.OnDisable", "C.OnDisable"}},
                      FlipCase{"ReactivatingAParentEnablesItThenItsChild",
                               [](GameObject& p, GameObject&, Recorder&) {
                                 p.SetActive(false);
                                 p.SetActive(true);
                               },
                               {"P.OnDisable", "C.OnDisable", "P.OnEnable", "C.OnEnable"}},
                      FlipCase{"ActivatingAnActiveObjectFiresNothing",
                               [](GameObject& p, GameObject& c, Recorder&) {
                                 p.SetActive(true);
                                 c.SetActive(true);
                               },
                               {}},
                      FlipCase{"AChildAlreadyInactiveHearsNothingWhenItsParentFlips",
                               [](GameObject& p, GameObject& c, Recorder&) {
                                 // The child's own switch stays off while the parent goes off and
                                 // on, so C is disabled once and does not come back with P.
                                 c.SetActive(false);
                                 p.SetActive(false);
                                 p.SetActive(true);
                               },
                               {"C.OnDisable", "P.OnDisable", "P.OnEnable"}},
                      FlipCase{"AChildSwitchedUnderAnInactiveParentHearsNothing",
                               [](GameObject& p, GameObject& c, Recorder&) {
                                 // After the first call the child is already off in effect. Its
                                 // own switch goes off and on again below an inactive parent,
                                 // which changes nothing that C could hear.
                                 p.SetActive(false);
                                 c.SetActive(false);
                                 c.SetActive(true);
                               },
                               {"P.OnDisable", "C.OnDisable"}},
                      FlipCase{"ADisabledBehaviourHearsNothingWhenItsObjectFlips",
                               [](GameObject& p, GameObject&, Recorder& cb) {
                                 cb.SetEnabled(false);
                                 p.SetActive(false);
                                 p.SetActive(true);
                               },
                               {"C.OnDisable", "P.OnDisable", "P.OnEnable"}},
                      FlipCase{"EnablingABehaviourOnAnInactiveObjectFiresNothingUntilItIsActivated",
                               [](GameObject&, GameObject& c, Recorder& cb) {
                                 // C is disabled by the first call. The next two change one switch
                                 // each but leave it off in effect, and only the last call makes
                                 // both conditions true, giving one OnEnable.
                                 cb.SetEnabled(false);
                                 c.SetActive(false);
                                 cb.SetEnabled(true);
                                 c.SetActive(true);
                               },
                               {"C.OnDisable", "C.OnEnable"}},
                      FlipCase{"DisablingTwiceFiresOnce",
                               [](GameObject&, GameObject&, Recorder& cb) {
                                 cb.SetEnabled(false);
                                 cb.SetEnabled(false);
                               },
                               {"C.OnDisable"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, AnInactiveObjectRunsNoFrameHooks) {
  Journal j;
  QuietEngine e;
  GameObject* go = nullptr;
  e.Build([&] {
    go = &e.Create("A");
    go->AddComponent<Recorder>(j, "A", true);
  });
  // Long enough for a physics step, and the next frame is too, so FixedUpdate has its chance to
  // show up as well as the other frame hooks.
  e.Frame(0.03);
  go->SetActive(false);
  // Drops the OnDisable that the deactivation has just logged, so that an empty journal means no
  // hook ran in the frame.
  j.clear();
  e.Frame(0.03);
  EXPECT_TRUE(j.empty());
}

// Behaviours that take part in some phases only, and one that hides its Update.
class LateOnly : public Behaviour {
 public:
  LateOnly(Journal& j, std::string label) : journal_(j), label_(std::move(label)) {}
  void LateUpdate() override { journal_.push_back(label_ + ".LateUpdate"); }

 private:
  Journal& journal_;
  std::string label_;
};

class HiddenUpdate : public Behaviour {
 public:
  explicit HiddenUpdate(Journal& j) : journal_(j) {}

 private:
  // Private here, yet the engine still reaches it, because access to a virtual call is checked on
  // the type it is made through. Whatever picks the behaviours for a phase must not depend on the
  // override being public.
  void Update() override { journal_.push_back("H.Update"); }
  Journal& journal_;
};

TEST(Lifecycle, EachPhaseRunsItsBehavioursInAwakeOrderWhateverWasSwitchedOffAndOnMeanwhile) {
  Journal j;
  QuietEngine e;
  GameObject *a = nullptr, *c = nullptr;
  Recorder* ra = nullptr;
  e.Build([&] {
    a = &e.Create("A");
    ra = &a->AddComponent<Recorder>(j, "A", true);
    e.Create("B").AddComponent<LateOnly>(j, "B");
    e.Create("H").AddComponent<HiddenUpdate>(j);
    c = &e.Create("C");
    c->AddComponent<Recorder>(j, "C", true);
  });
  // All Updates come before all LateUpdates. B is missing from the first phase and H from the
  // second, since they don't override those hooks.
  const Journal frame = {"A.Update",     "H.Update",     "C.Update",
                         "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"};
  // Keeps only lines ending in Update, which drops the enable and start hooks. FixedUpdate would
  // pass this filter too, so the frames must stay too short for a physics step.
  auto frameHooks = [&] {
    Journal out;
    for (auto& line : j)
      if (line.ends_with("Update")) out.push_back(line);
    return out;
  };
  e.Frame(0.01);  // shorter than a physics step: no FixedUpdate in the journal
  EXPECT_EQ(frameHooks(), frame);

  ra->SetEnabled(false);
  c->SetActive(false);
  j.clear();
  e.Frame(0.005);
  EXPECT_EQ(frameHooks(), (Journal{"H.Update", "B.LateUpdate"}));

  c->SetActive(true);  // back in the order they woke in, not the order they came back in
  ra->SetEnabled(true);
  j.clear();
  // The three frames add up to 0.01 + 0.005 + 0.004 = 0.019 seconds, still below the first physics
  // step at 0.02.
  e.Frame(0.004);
  EXPECT_EQ(frameHooks(), frame);
}

TEST(Lifecycle, EngineShutdownTearsDownEverythingThatIsLeft) {
  Journal j;
  {
    // The inner scope destroys the engine while the journal is still alive to be read. Shutdown
    // keeps the same order as Destroy: disabling from the children up, destroying from the root
    // down.
    QuietEngine e;
    e.Build([&] {
      auto& root = e.Create("Root");
      root.AddComponent<Recorder>(j, "Root");
      e.Create("Child", &root).AddComponent<Recorder>(j, "Child");
    });
    e.Frame(kFrame);
    j.clear();
  }
  EXPECT_EQ(j, (Journal{"Child.OnDisable", "Root.OnDisable", "Root.OnDestroy", "Child.OnDestroy"}));
}

// Warming takes the storage of a few copies ahead of play; the copies must
// never be seen: no hook, no object left, no random draw, no collider or
// child list of the scene touched, whether inside a scene build or not.
TEST(Lifecycle, WarmedCopiesRunNoHookLeaveNoObjectAndDrawNoRandomNumber) {
  Journal j;
  // The second engine is never used until its random source is compared. Both start from the same
  // seed, so equal next draws mean that warming gave back the draws the bomb template made.
  QuietEngine e, same;
  GameObject* holder = nullptr;
  Template bomb = [&](Engine& en) -> GameObject& {
    auto& go = en.Create("Bomb");
    go.AddComponent<Recorder>(j, "Bomb");
    go.AddComponent<Collider2D>(Collider2D::Def{.isTrigger = true});
    // The offset costs one random draw per copy. It also keeps two live bombs at most 1 apart, the
    // width of a default box, so they meet.
    go.GetTransform().SetLocalPosition({en.Rand().Range(0.0f, 1.0f), 0, 0});
    en.Create("Fuse", &go).AddComponent<Recorder>(j, "Fuse");
    return go;
  };
  // Attaches its copy straight to a scene object, so warming has to undo a change made outside the
  // copy itself.
  Template hung = [&](Engine& en) -> GameObject& { return en.Create("Hung", holder); };
  const Template* both[] = {&bomb, &hung};
  e.Build([&] {
    holder = &e.Create("Holder");
    holder->AddComponent<Recorder>(j, "Holder");
    e.Warm(both, 3);
  });
  e.Warm(both, 2);
  EXPECT_EQ(j, (Journal{"Holder.Awake", "Holder.OnEnable"}));
  EXPECT_EQ(e.ObjectCount(), 1u);
  EXPECT_EQ(holder->GetTransform().ChildCount(), 0);
  EXPECT_EQ(e.Find("Bomb"), nullptr);
  // Must come before the live copies below, since each of those draws a number for its position.
  EXPECT_EQ(e.Rand().Next(), same.Rand().Next());

  // Copies made afterwards live as usual, in the storage the warm-up left.
  j.clear();
  GameObject& placed = e.Instantiate(bomb);
  e.Instantiate(bomb);
  EXPECT_EQ(j, (Journal{"Bomb.Awake", "Bomb.OnEnable", "Fuse.Awake", "Fuse.OnEnable", "Bomb.Awake",
                        "Bomb.OnEnable", "Fuse.Awake", "Fuse.OnEnable"}));
  // The holder plus two bombs with a fuse each: 1 + 2 * 2 = 5.
  EXPECT_EQ(e.ObjectCount(), 5u);
  e.Frame(0.05);                                  // a physics step or two
  EXPECT_EQ(Count(j, "Bomb.OnTriggerEnter"), 2);  // the two live bombs meet, nothing else
  j.clear();
  e.Destroy(placed);
  e.Frame(kFrame);
  EXPECT_EQ(j, (Journal{"Fuse.OnDisable", "Bomb.OnDisable", "Bomb.OnDestroy", "Fuse.OnDestroy"}));
}

}  // namespace
}  // namespace tw
