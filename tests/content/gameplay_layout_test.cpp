// The real gameplay scene as it is built: the hazard templates as the
// behaviours expect them, its pictures, the ninja's children and its labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/GamePlayTemplates.h"
#include "content/art/ArtKit.h"
#include "game/hazards/BirdController.h"
#include "game/hazards/RoofController.h"
#include "game/hazards/RunningNinja.h"
#include "game/hazards/ShildController.h"
#include "game/hazards/SpikeNinja.h"
#include "game/hazards/SquirrelController.h"
#include "game/run/ObstacleGenerator.h"
#include "game/run/Rotator.h"
#include "game/screens/LanguageController.h"
#include "game/screens/UIManager.h"
#include "gameplay_fixture.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "platform/ui.h"

namespace tw {
namespace {

using test::Art;
using test::GamePlay;

// ---------------------------------------------------------------- templates

// What each hazard, placed 10 above the ninja, must offer its behaviour and the
// contact rules: the list is easiest first.
struct TemplateCase {
  // Goes into the failure trace, so a failed check names its hazard.
  const char* what;
  // Gets the root of a fresh instance, before any frame has run on it.
  std::function<void(GameObject&)> check;
};

// Both throwing hazards share this shape: child 1 of the root holds the Animator, and its children
// are the projectiles. A failed ASSERT returns from this helper only, so the caller's test carries
// on with the next hazard.
void ExpectProjectiles(GameObject& root, const char* parentName) {
  // Child 1 is fetched next, so at least indexes 0 and 1 must exist.
  ASSERT_GE(root.GetTransform().ChildCount(), 2);
  GameObject& throwPart = root.GetTransform().GetChild(1)->GetGameObject();
  EXPECT_EQ(throwPart.Name(), parentName);
  Animator* anim = throwPart.GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_FALSE(anim->Enabled()) << "the throw waits for the player";
  ASSERT_GE(throwPart.GetTransform().ChildCount(), 3) << "two throws and the extra one at child 1";
  for (int i = 0; i < throwPart.GetTransform().ChildCount(); ++i) {
    GameObject& p = throwPart.GetTransform().GetChild(i)->GetGameObject();
    EXPECT_EQ(p.Tag(), "Spikes") << p.Name();
    EXPECT_NE(p.GetComponent<SpriteRenderer>(), nullptr) << p.Name();
    EXPECT_NE(p.GetComponent<Collider2D>(), nullptr) << p.Name();
    EXPECT_NE(p.GetComponent<Rotator>(), nullptr) << p.Name();
    ASSERT_GE(p.GetTransform().ChildCount(), 2) << p.Name();
    // The order of the two children counts: the hidden effect is child 0 and the visible body
    // child 1.
    EXPECT_FALSE(p.GetTransform().GetChild(0)->GetGameObject().ActiveSelf())
        << "hit effect of " << p.Name();
    EXPECT_TRUE(p.GetTransform().GetChild(1)->GetGameObject().ActiveSelf())
        << "visual of " << p.Name();
  }
}

// Case i is checked against entry i of the generator's ObjectList, so both must keep the same
// order: squirrel 0, roof 1, bird 2, spike ninja 3, bomb ninja 4, running ninja 5. A hazard added
// there needs a case here at the same index.
const std::vector<TemplateCase>& HazardCases() {
  // Built once, on the first call, so the reference handed out stays valid for later calls.
  static const std::vector<TemplateCase> cases = {
      {"squirrel",
       [](GameObject& root) {
         EXPECT_NE(root.GetComponent<SquirrelController>(), nullptr);
         GameObject& body = root.GetTransform().GetChild(0)->GetGameObject();
         EXPECT_EQ(body.Tag(), "Squirrel");
         EXPECT_EQ(body.Name(), "Squirrel");
         EXPECT_NE(body.GetComponent<Collider2D>(), nullptr);
         EXPECT_FALSE(root.GetTransform().GetChild(1)->GetGameObject().ActiveSelf());
       }},
      {"roof",
       [](GameObject& root) {
         EXPECT_NE(root.GetComponent<RoofController>(), nullptr);
         Transform& pieces = *root.GetTransform().GetChild(0);
         // Exactly two, because the loop below fetches pieces 0 and 1; a failure here leaves only
         // this lambda.
         ASSERT_EQ(pieces.ChildCount(), 2);
         for (int i = 0; i < 2; ++i) {
           GameObject& piece = pieces.GetChild(i)->GetGameObject();
           EXPECT_EQ(piece.Tag(), "Roof");
           EXPECT_NE(piece.GetComponent<SpriteRenderer>(), nullptr);
           EXPECT_NE(piece.GetComponent<Collider2D>(), nullptr);
           EXPECT_FALSE(piece.GetTransform().GetChild(0)->GetGameObject().ActiveSelf());
         }
       }},
      {"bird",
       [](GameObject& root) {
         EXPECT_NE(root.GetComponent<BirdController>(), nullptr);
         // Fatal, since the next line dereferences the Animator.
         ASSERT_NE(root.GetComponent<Animator>(), nullptr);
         EXPECT_FALSE(root.GetComponent<Animator>()->Enabled()) << "the attack waits";
         // The contact volume is a grandchild, child 0 of child 0, not a direct child as the
         // squirrel's is.
         GameObject& volume = root.GetTransform().GetChild(0)->GetChild(0)->GetGameObject();
         EXPECT_EQ(volume.Tag(), "Bird");
         EXPECT_EQ(volume.Name(), "Bird");
         EXPECT_NE(volume.GetComponent<Collider2D>(), nullptr);
         EXPECT_FALSE(root.GetTransform().GetChild(1)->GetGameObject().ActiveSelf());
       }},
      {"spike ninja",
       [](GameObject& root) {
         // Both throwers carry the SpikeNinja component, so the exact root name is what tells this
         // one from the bomb ninja, whose case requires a different name.
         EXPECT_EQ(root.Name(), "1.SpikeNinja");
         EXPECT_NE(root.GetComponent<SpikeNinja>(), nullptr);
         ExpectProjectiles(root, "SpikeParent");
       }},
      {"bomb ninja",
       [](GameObject& root) {
         EXPECT_NE(root.Name(), "1.SpikeNinja");
         EXPECT_NE(root.GetComponent<SpikeNinja>(), nullptr);
         ExpectProjectiles(root, "BombParent");
       }},
      {"running ninja",
       [](GameObject& root) {
         EXPECT_NE(root.GetComponent<RunningNinja>(), nullptr);
         ASSERT_NE(root.GetComponent<Animator>(), nullptr);
         EXPECT_TRUE(root.GetComponent<Animator>()->Enabled()) << "it runs as soon as it is placed";
         GameObject& runner = root.GetTransform().GetChild(0)->GetGameObject();
         EXPECT_EQ(runner.Tag(), "RunningNinja");
         EXPECT_NE(runner.GetComponent<Collider2D>(), nullptr);
       }},
  };
  return cases;
}

// Every renderer and image of a tree has its picture.
void ExpectPictures(GameObject& go) {
  // An object may have neither component; then only its children matter. The checks are not fatal,
  // so one run reports every picture missing from the tree.
  if (auto* s = go.GetComponent<SpriteRenderer>()) {
    EXPECT_TRUE(s->sprite) << go.Name();
  }
  if (auto* i = go.GetComponent<UiImage>()) {
    EXPECT_TRUE(i->sprite) << go.Name();
  }
  // Follows child links whatever their active state, so hidden parts such as hit effects are
  // checked too.
  for (int k = 0; k < go.GetTransform().ChildCount(); ++k)
    ExpectPictures(go.GetTransform().GetChild(k)->GetGameObject());
}

TEST(GamePlaySceneTest, EveryHazardTemplateHasTheStructureItsBehaviourNeeds) {
  // The third argument turns pictures on; without it the fixture leaves content.art unset.
  GamePlay g(1, false, true);
  ObstacleGenerator& gen = g.Generator();
  // Equal sizes keep the index into HazardCases() in range and stop a hazard from going unchecked
  // for want of a case.
  ASSERT_EQ(gen.ObjectList.size(), HazardCases().size());
  GameObject& parent = *gen.ObstacleParent;
  for (size_t i = 0; i < gen.ObjectList.size(); ++i) {
    SCOPED_TRACE(HazardCases()[i].what);
    GameObject& root = g.e.Instantiate(gen.ObjectList[i], &parent);
    // Runs before the next frame, so the states seen, such as a disabled Animator, are the
    // template's own.
    HazardCases()[i].check(root);
    ExpectPictures(root);
  }
  // The shield pickup is not in ObjectList, so it is checked apart; its volume is child 1 of child
  // 0.
  GameObject& shield = g.e.Instantiate(gen.ShildObj, &parent);
  EXPECT_NE(shield.GetComponent<ShildController>(), nullptr);
  GameObject& volume = shield.GetTransform().GetChild(0)->GetChild(1)->GetGameObject();
  EXPECT_EQ(volume.Tag(), "Shield");
  EXPECT_NE(volume.GetComponent<Collider2D>(), nullptr);
  ExpectPictures(shield);

  // They all live through a few seconds of play far above the ninja without a complaint.
  g.Seconds(3);
  EXPECT_EQ(g.e.Logger().ErrorCount(), 0);
  // Errors are not the only complaint: any logged line fails the test unless it begins with the
  // scene-load message.
  for (const std::string& line : g.e.Logger().Lines())
    if (line.rfind("[info] loaded scene", 0) != 0) ADD_FAILURE() << line;
}

TEST(GamePlaySceneTest, TheWholeSceneIsDressedInPictures) {
  GamePlay g(1, false, true);
  std::vector<SpriteRenderer*> sprites;
  g.e.FindObjectsOfType(sprites);
  // Guards the loop below, which would pass without checking anything if the search came back
  // empty.
  ASSERT_GT(sprites.size(), 10u);
  for (SpriteRenderer* s : sprites) EXPECT_TRUE(s->sprite) << s->GetGameObject().Name();
  std::vector<UiImage*> images;
  g.e.FindObjectsOfType(images);
  for (UiImage* i : images) EXPECT_TRUE(i->sprite) << i->GetGameObject().Name();
  // Background 1's sky is the camera's clear colour.
  EXPECT_EQ(g.e.MainCamera()->clearColor, Art().backgrounds[0].sky);
}

// ---------------------------------------------------------------- the ninja and the labels

// The fall and the revive hide the ninja's children 0 to 4; the shield's
// children sit after them, where neither reaches.
TEST(GamePlaySceneTest, TheShieldChildrenLieOutsideThePosesAFallHides) {
  GamePlay g;
  Transform& ninja = g.Ninja().GetTransform();
  // Five poses at 0 to 4 and three shield children make eight at the least.
  ASSERT_GE(ninja.ChildCount(), 8);
  for (const char* name : {"ShildStart", "ShildEnd", "ShildObj"}) {
    Transform* child = ninja.Find(name);
    ASSERT_NE(child, nullptr) << name;
    EXPECT_GT(child->SiblingIndex(), 4) << name;
  }
  EXPECT_EQ(ninja.GetChild(0)->GetGameObject().Name(), "InAir");
  EXPECT_EQ(ninja.GetChild(1)->GetGameObject().Name(), "Falling");
}

// Collects depth first through child links, so labels on panels that are still hidden are gathered
// as well.
void CollectTexts(GameObject& go, std::vector<Text*>& out) {
  if (auto* t = go.GetComponent<Text>()) out.push_back(t);
  for (int i = 0; i < go.GetTransform().ChildCount(); ++i)
    CollectTexts(go.GetTransform().GetChild(i)->GetGameObject(), out);
}

TEST(GamePlaySceneTest, EveryLabelWithWordsFollowsTheLanguageInAllSix) {
  GamePlay g;
  std::vector<GameObject*> roots;
  g.e.CollectRoots(roots);
  std::vector<Text*> texts;
  for (GameObject* r : roots) CollectTexts(*r, texts);
  int localised = 0;
  for (Text* t : texts) {
    const std::string_view v = t->Value();
    // True if any character is not a digit, space or hyphen: "CLIMB!" has words, "3" and "-" have
    // none, and neither does an empty label.
    const bool words = std::any_of(v.begin(), v.end(), [](char c) {
      // isdigit is undefined for negative values, which the bytes of accented or non-Latin UTF-8
      // text can be where char is signed.
      return !std::isdigit(static_cast<unsigned char>(c)) && c != ' ' && c != '-';
    });
    auto* lc = t->GetGameObject().GetComponent<LanguageController>();
    // A label without a controller is fine as long as it shows no words, as a bare number does.
    if (!lc) {
      EXPECT_FALSE(words) << "\"" << v << "\" on " << t->GetGameObject().Name()
                          << " is not localised";
      continue;
    }
    ++localised;
    for (std::string_view entry : lc->MyStrings)
      EXPECT_FALSE(entry.empty()) << t->GetGameObject().Name();
  }
  // Keeps the test from passing on a scene where hardly any label was found.
  EXPECT_GT(localised, 20);

  // The last of the six languages, counted from 0; the frame after it lets the controllers take up
  // the change.
  g.e.PlayerPrefs().SetInt("LanguageInt", 5);
  g.Frame();
  std::vector<LanguageController*> shown;
  g.e.FindObjectsOfType(shown);
  ASSERT_FALSE(shown.empty());
  for (LanguageController* lc : shown)
    EXPECT_EQ(lc->MyText->Value(), lc->MyStrings[5]) << lc->GetGameObject().Name();
}

// ---------------------------------------------------------------- banner

// The banner strip at the foot of the screen covers whatever is there: every
// part of the screens of a run (playing, paused, the revive offer, the fail
// screen) sits above it, but for the full-screen dims and backdrops.
TEST(GamePlayLayout, NothingOnTheRunsScreensSitsUnderTheBanner) {
  GamePlay g;
  g.Offline();  // no first-reward offer: play opens at once
  ASSERT_TRUE(g.OpenPlay());
  // Canvas y is 0 at the middle, so the foot is at minus half the height: a canvas 1000 high with
  // a banner of 100 would give -500 + 100 = -400.
  const float stripTop = -kCanvasHeight / 2 + OverlayCard::kBannerHeight;
  // Searches for the widgets afresh on each call, because the panels switched on between calls
  // change what there is to find.
  auto check = [&](const char* state) {
    SCOPED_TRACE(state);
    std::vector<Widget*> widgets;
    g.e.FindObjectsOfType(widgets);
    int seen = 0;
    for (Widget* w : widgets) {
      if (!w->Enabled()) continue;
      const Widget::Rect r = w->CanvasRect();
      // Anything at least nine tenths of the canvas high is exempt: 900 or more on a canvas 1000
      // high.
      if (r.maxY - r.minY >= kCanvasHeight * 0.9f) continue;  // a full-screen dim
      ++seen;
      EXPECT_GE(r.minY, stripTop) << w->GetGameObject().Name() << " reaches down to " << r.minY;
    }
    // Shows that the filters above left something to measure.
    EXPECT_GT(seen, 5);
  };
  check("playing");
  ASSERT_NE(g.e.Find("BoostMeter"), nullptr);
  EXPECT_TRUE(g.Shown("BoostMeter"));
  UIManager& ui = *UIManager::Instance;
  // The panels are switched directly, without playing up to them, and each is hidden before the
  // next so that a failure belongs to the state named in the trace.
  ui.PausePanel->SetActive(true);
  check("paused");
  ui.PausePanel->SetActive(false);
  ui.SaveMePanel->SetActive(true);
  check("revive offer");
  ui.SaveMePanel->SetActive(false);
  ui.FailedPanel->SetActive(true);
  check("fail screen");
}

}  // namespace
}  // namespace tw
