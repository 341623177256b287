/*
 * Checks that a stepped track can switch a Text on and off, and that disabling and re-enabling its
 * Animator applies the first key again with no frame in between.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace tw {
namespace {

TEST(AnimGraphicEnabledTest, AStepTrackSwitchesALabelOnAndOffAndARestartPutsItBack) {
  Engine e;
  e.Logger().SetStdout(false);
  Text* label = nullptr;
  Animator* anim = nullptr;
  e.Build([&] {
    GameObject& go = e.Create("Label");
    label = &go.AddComponent<Text>();
    auto clip = std::make_shared<AnimClip>(AnimClip{.name = "Blink", .length = 1, .loop = false});
    clip->Track("", AnimProp::GraphicEnabled, {{0, 1}, {0.5f, 0}}, true);
    anim = &go.AddComponent<Animator>(std::vector<ClipPtr>{clip});
  });
  e.Frame(0.1);
  EXPECT_TRUE(label->Enabled());
  // Six frames of 0.1 s make 0.6 s, past the key at 0.5 s, so the step to 0 has been taken.
  for (int i = 0; i < 5; ++i) e.Frame(0.1);
  EXPECT_FALSE(label->Enabled());
  anim->SetEnabled(false);
  anim->SetEnabled(true);  // a restart applies the clip's start at once
  EXPECT_TRUE(label->Enabled());
}

}  // namespace
}  // namespace tw
