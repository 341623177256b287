/*
 * Registers the content's scenes with a fresh engine, loads the boot scene and runs one frame,
 * then checks that it stands at index 0 and holds the main camera with its listener.
 */
#include "content/Scenes.h"

#include <gtest/gtest.h>

#include "platform/engine.h"

namespace tw {
namespace {

TEST(Scenes, TheBootSceneComesFirstWithTheMainCameraAndTheListener) {
  Engine e;
  e.Logger().SetStdout(false);
  Content content;
  RegisterScenes(e, content);
  ASSERT_GE(e.Scenes().Count(), 1);
  EXPECT_EQ(e.Scenes().NameAt(0), "0.Boot");
  ASSERT_TRUE(e.Scenes().LoadScene(kBootScene));
  e.Frame(1.0 / 60);
  GameObject* camera = e.Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(e.MainCamera(), camera->GetComponent<Camera>());
  EXPECT_NE(camera->GetComponent<AudioListener>(), nullptr);
  EXPECT_TRUE(e.ListenerOn());
}

}  // namespace
}  // namespace tw
