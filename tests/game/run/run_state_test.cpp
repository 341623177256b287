/*
 * Sets the fields behind the RunState queries one at a time and checks that the matching answer
 * follows. Each table row pairs a setter on a HazardScene with a query, and every row is run
 * against a live scene first. The same queries are then put to an engine with nothing built in it,
 * where each has to come out false.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/hazards/hazard_fixture.h"
#include "game/run/RunState.h"

namespace tw {
namespace {

using hazard_test::HazardScene;

// Each question follows the one field that holds its answer, and a scene
// without that field's behaviour answers as a run that has not started.
TEST(RunState, EachAnswerFollowsItsFieldAndIsTheNotStartedAnswerWithoutIt) {
  // The answer takes no scene, so RunState has to find the live objects itself; number queries are
  // wrapped into a comparison to fit the same bool shape.
  struct Case {
    const char* question;
    std::function<void(HazardScene&, bool)> set;
    std::function<bool()> answer;
  };
  const Case cases[] = {
      {"Playing", [](HazardScene& s, bool on) { s.run->IsGameStarted = on; }, RunState::Playing},
      {"TapsOpen", [](HazardScene& s, bool on) { s.run->CanJump = on; }, RunState::TapsOpen},
      {"Paused", [](HazardScene& s, bool on) { s.pausePanel->SetActive(on); }, RunState::Paused},
      {"Boosting", [](HazardScene& s, bool on) { s.boost->IsBoosted = on; }, RunState::Boosting},
      {"PlayerInAir", [](HazardScene& s, bool on) { s.movement->IsInAir = on; },
       RunState::PlayerInAir},
      {"Falling", [](HazardScene& s, bool on) { s.movement->IsLevelFailed = on; },
       RunState::Falling},
      {"Shielded", [](HazardScene& s, bool on) { s.contacts->IsShilded = on; }, RunState::Shielded},
      {"CountdownShowing", [](HazardScene& s, bool on) { s.countdownPanel->SetActive(on); },
       RunState::CountdownShowing},
      {"ClimbSpeed", [](HazardScene& s, bool on) { s.movement->UpwardSpeed = on ? 6.5f : 0; },
       [] { return RunState::ClimbSpeed() == 6.5f; }},
      {"Score", [](HazardScene& s, bool on) { s.run->ScoreInt = on ? 420 : 0; },
       [] { return RunState::Score() == 420; }},
  };
  for (const Case& c : cases) {
    HazardScene s;
    // Going back to true after false catches an answer that sticks at its first or last change.
    for (bool on : {true, false, true}) {
      c.set(s, on);
      EXPECT_EQ(c.answer(), on) << c.question;
    }
  }
  {
    Engine e;  // no run controller, player, boost controller or screens
    e.Logger().SetStdout(false);
    e.Build([] {});
    for (const Case& c : cases) EXPECT_FALSE(c.answer()) << c.question;
  }
}

}  // namespace
}  // namespace tw
