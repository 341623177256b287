/*
 * Drives UIManager through a real Engine whose clock moves only by the frames the tests run. It
 * checks that creation restores the time scale and sets Instance, and that AskForRevive leaves a
 * timed call pending.
 */
#include "screens/UIManager.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(UIManager, OnCreationRestoresNormalSpeedAndRegisters) {
  Engine e;
  e.Logger().SetStdout(false);
  e.Time().SetTimeScale(0.15f);
  UIManager* ui = nullptr;
  e.Build([&] { ui = &e.Create("UIManager").AddComponent<UIManager>(); });
  EXPECT_FLOAT_EQ(e.Time().TimeScale(), 1.0f);
  EXPECT_TRUE(UIManager::Instance == ui);
}

TEST(UIManager, AskingForTheReviveSchedulesItOneSecondLater) {
  Engine e;
  e.Logger().SetStdout(false);
  UIManager* ui = nullptr;
  e.Build([&] { ui = &e.Create("UIManager").AddComponent<UIManager>(); });
  e.Frame(0.02);
  ui->AskForRevive();
  EXPECT_TRUE(ui->IsInvoking("EnableRevive"));
  // 49 frames of 0.02 s make 0.98 s, just short of the second.
  for (int i = 0; i < 49; ++i) e.Frame(0.02);
  EXPECT_TRUE(ui->IsInvoking("EnableRevive"));
  e.Frame(0.02);
  e.Frame(0.02);
  EXPECT_FALSE(ui->IsInvoking("EnableRevive"));
}

}  // namespace
}  // namespace tw
