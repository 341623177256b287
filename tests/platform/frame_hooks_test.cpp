#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "web_support.h"

namespace tw {
namespace {

using test::QuietEngine;

TEST(FrameHooks, RunInTheOrderAddedBeforeWhatWasPostedUntilRemoved) {
  QuietEngine e;
  std::string seen;
  const int a = e.AddFrameHook([&] { seen += 'a'; });
  e.AddFrameHook([&] {
    seen += 'b';
    e.MainThread().Post([&] { seen += 'p'; });
  });
  e.Frame(0.02);
  EXPECT_EQ(seen, "abp") << "what a hook posts runs in the same frame, after every hook";
  e.Frame(0.02);
  EXPECT_EQ(seen, "abpabp");
  e.RemoveFrameHook(a);
  e.Frame(0.02);
  EXPECT_EQ(seen, "abpabpbp");
}

// Adding or removing a hook from inside one would make the walk skip a hook
// or run one twice; it stops instead.
TEST(FrameHooksDeathTest, AHookThatAddsOrRemovesAHookStops) {
  TW_SKIP_IN_WEB_BUILD("needs a separate process");
  EXPECT_DEATH_IF_SUPPORTED(
      {
        QuietEngine e;
        e.AddFrameHook([&] { e.AddFrameHook([] {}); });
        e.Frame(0.02);
      },
      "a frame hook cannot add a frame hook");
  EXPECT_DEATH_IF_SUPPORTED(
      {
        QuietEngine e;
        int self = 0;
        self = e.AddFrameHook([&] { e.RemoveFrameHook(self); });
        e.Frame(0.02);
      },
      "a frame hook cannot remove a frame hook");
}

}  // namespace
}  // namespace tw
