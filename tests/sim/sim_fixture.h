// A quiet engine stepped as the headless loop steps it: wait for the holds
// of any fetch under way, then run a frame of 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/engine.h"
#include "sim/SimServices.h"

namespace tw::test {

class SimTest : public ::testing::Test {
 protected:
  SimTest() {
    e.Logger().KeepLines(true);
    e.Logger().SetStdout(false);
  }

  void Frame() {
    e.MainThread().WaitForHolds(10);
    e.Frame(1 / 60.0);
  }
  void Step(double seconds) {
    for (long i = std::lround(seconds * 60); i > 0; --i) Frame();
  }
  // Steps until `done` holds; false when it still does not after `seconds`.
  bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
    for (long i = std::lround(seconds * 60); i > 0 && !done(); --i) Frame();
    return done();
  }
  double Now() { return e.Time().UnscaledTime(); }

  int Warnings() {
    int n = 0;
    for (const std::string& l : e.Logger().Lines()) n += l.rfind("[warning] ", 0) == 0;
    return n;
  }
  const OverlayCard* Card(OverlayCard::Kind kind) {
    for (const OverlayCard& c : e.Overlays().Cards())
      if (c.kind == kind) return &c;
    return nullptr;
  }

  Engine e;
};

}  // namespace tw::test
