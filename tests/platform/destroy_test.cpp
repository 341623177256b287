// What a destruction costs: the engine's count of the objects, components and
// list entries it touches must follow the destroyed subtree, not the scene.
// And what the cheap bookkeeping must not change: the order of the lists it
// leaves holes in, and the cancelling of a behaviour's scheduled calls.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"

namespace tw {
namespace {

using test::Journal;
using test::QuietEngine;
using test::Recorder;

constexpr double kFrame = 1 / 60.0;

// A behaviour with a scheduled call and a routine, as hazards have.
class Busy : public Behaviour {
 public:
  static std::span<const Operation> Operations() {
    static const Operation kOperations[] = {
        {"Tick", &Busy::Tick},
    };
    return kOperations;
  }
  void Start() override {
    InvokeRepeating("Tick", 1, 1);
    if (withRoutine) StartRoutine(Loop());
  }
  void Tick() {}
  Routine Loop() {
    for (;;) co_await Wait(0.5f);
  }
  bool withRoutine = false;
};

// `others` busy objects that stay, plus the one made by `make`; returns the
// visits that destroying that one costs.
template <class Make>
uint64_t VisitsToDestroyOne(int others, Make make) {
  QuietEngine e;
  GameObject* doomed = nullptr;
  e.Build([&] {
    for (int i = 0; i < others; ++i) e.Create("Other").AddComponent<Busy>();
    doomed = &make(e);
  });
  e.Frame(kFrame);
  uint64_t before = e.TeardownVisits();
  e.Destroy(*doomed);
  e.Frame(kFrame);
  EXPECT_EQ(e.ObjectCount(), static_cast<size_t>(others));
  return e.TeardownVisits() - before;
}

TEST(EngineDestroy, DestroyingOneSmallObjectCostsTheSameInASceneOf100AndOf10000) {
  struct Case {
    const char* what;
    GameObject& (*make)(Engine&);
  };
  const Case cases[] = {
      {"a root with a behaviour",
       [](Engine& e) -> GameObject& {
         auto& go = e.Create("Doomed");
         go.AddComponent<Busy>();
         return go;
       }},
      {"a root with two children, one inactive",
       [](Engine& e) -> GameObject& {
         auto& go = e.Create("Doomed");
         go.AddComponent<Busy>();
         e.Create("Child", &go).AddComponent<Busy>();
         auto& off = e.Create("Off", &go);
         off.AddComponent<Busy>();
         off.SetActive(false);
         return go;
       }},
      {"a behaviour with a routine, an animator, a canvas, a volume",
       [](Engine& e) -> GameObject& {
         auto& go = e.Create("Doomed");
         go.AddComponent<Busy>().withRoutine = true;
         go.AddComponent<Animator>();
         go.AddComponent<Canvas>();
         go.AddComponent<Collider2D>();
         return go;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t small = VisitsToDestroyOne(100, c.make);
    uint64_t large = VisitsToDestroyOne(10000, c.make);
    EXPECT_GT(small, 0u);
    EXPECT_EQ(small, large);
    EXPECT_LE(small, 40u);
  }
}

// N objects as the benchmark makes them: roots with a behaviour, every fourth
// object a child of the root before it; all destroyed in one frame.
uint64_t VisitsToDestroyAll(int n) {
  QuietEngine e;
  std::vector<GameObject*> roots;
  e.Build([&] {
    for (int i = 0; i < n; ++i) {
      GameObject* parent = i % 4 == 3 ? roots.back() : nullptr;
      auto& go = e.Create("Doomed", parent);
      go.AddComponent<Busy>();
      if (!parent) roots.push_back(&go);
    }
  });
  e.Frame(kFrame);
  uint64_t before = e.TeardownVisits();
  for (GameObject* r : roots) e.Destroy(*r);
  e.Frame(kFrame);
  EXPECT_EQ(e.ObjectCount(), 0u);
  return e.TeardownVisits() - before;
}

TEST(EngineDestroy, DestroyingEveryObjectCostsInProportionToTheirNumber) {
  const uint64_t small = VisitsToDestroyAll(1000);
  const uint64_t large = VisitsToDestroyAll(10000);
  EXPECT_LE(small, 8u * 1000);
  EXPECT_LE(large, 8u * 10000);
  // Ten times the objects, ten times the work, give or take a list squeezed
  // at a slightly different moment.
  EXPECT_GE(large, 9 * small);
  EXPECT_LE(large, 11 * small);
}

// The holes a destruction leaves, before and after a list is squeezed: the
// rest keep their update order and finds their creation order, and new
// objects come after them.
TEST(EngineDestroy, TheListsKeepTheirOrderThroughHolesAndSqueezing) {
  std::deque<Journal> journals;  // before the engine: its teardown still writes to them
  QuietEngine e;
  std::vector<std::string> updated;
  std::vector<GameObject*> objs;
  auto make = [&](const std::string& name) {
    auto& go = e.Create(name);
    go.SetTag("Block");
    auto& r = go.AddComponent<Recorder>(journals.emplace_back(), name);
    r.onUpdate = [&updated, name] { updated.push_back(name); };
    objs.push_back(&go);
  };
  e.Build([&] {
    for (char i = '0'; i < '8'; ++i) make(std::string{'B', i});
  });
  e.Frame(kFrame);

  struct Step {
    std::vector<int> destroy;  // indices into objs
    std::vector<std::string> expect;
  };
  const Step steps[] = {
      {{0}, {"B1", "B2", "B3", "B4", "B5", "B6", "B7"}},  // one hole, left in place
      {{2, 5, 7}, {"B1", "B3", "B4", "B6"}},              // enough holes to squeeze
      {{4}, {"B1", "B3", "B6"}},
  };
  for (const Step& s : steps) {
    for (int i : s.destroy) e.Destroy(*objs[static_cast<size_t>(i)]);
    e.Frame(kFrame);
    updated.clear();
    e.Frame(kFrame);
    EXPECT_EQ(updated, s.expect);
    EXPECT_EQ(e.FindWithTag("Block")->Name(), s.expect.front());
    EXPECT_EQ(e.ObjectCount(), s.expect.size());
  }
  e.Build([&] { make("B8"); });
  e.Frame(kFrame);
  updated.clear();
  e.Frame(kFrame);
  EXPECT_EQ(updated, (std::vector<std::string>{"B1", "B3", "B6", "B8"}));
  std::vector<GameObject*> roots;
  e.CollectRoots(roots);
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_EQ(roots.back()->Name(), "B8");
}

// A destroyed behaviour's calls are cancelled by a mark, not one by one: a
// hook that asks after them sees them gone, and calls scheduled after a
// cancel-all still run.
TEST(EngineDestroy, CancellingAllOfABehavioursCallsLeavesLaterOnesScheduled) {
  Journal j;
  QuietEngine e;
  Busy* parent = nullptr;
  bool seenFromChild = true;
  e.Build([&] {
    auto& p = e.Create("Parent");
    parent = &p.AddComponent<Busy>();
    auto& child = e.Create("Child", &p).AddComponent<Recorder>(j, "Child");
    child.onDestroy = [&] { seenFromChild = parent->IsInvoking("Tick"); };
  });
  e.Frame(kFrame);
  ASSERT_TRUE(parent->IsInvoking("Tick"));
  parent->CancelInvoke();
  EXPECT_FALSE(parent->IsInvoking("Tick"));
  parent->Invoke("Tick", 0);
  EXPECT_TRUE(parent->IsInvoking("Tick"));
  e.Frame(kFrame);  // the new call runs and is spent
  EXPECT_FALSE(parent->IsInvoking("Tick"));

  parent->InvokeRepeating("Tick", 1, 1);
  e.Destroy(parent->GetGameObject());
  e.Frame(kFrame);
  EXPECT_FALSE(seenFromChild);  // the parent's OnDestroy went first and took its calls
}

}  // namespace
}  // namespace tw
