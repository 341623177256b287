/*
 * Covers the rule that one shield pickup is registered at a time and that none stays while the
 * player holds a shield. The tests place pickups, step frames and watch two things: whether a Ref
 * still holds its object, and what the static Instance points to. A pickup that has gone leaves
 * Instance empty, which lets the next one register.
 */
#include <gtest/gtest.h>

#include "game/hazards/ShildController.h"
#include "hazard_fixture.h"

namespace tw {
namespace {

using hazard_test::HazardScene;

// The "Shield" volume lies two levels below the root.
GameObject& ShieldTemplate(Engine& e) {
  GameObject& root = e.Create("ShieldPickup");
  GameObject& look = e.Create("Look", &root);
  GameObject& volume = e.Create("Volume", &look);
  volume.SetTag("Shield");
  volume.AddComponent<Collider2D>();
  root.AddComponent<ShildController>();
  return root;
}

TEST(ShildController, APickupPlacedWhileAnotherIsRegisteredGoesBeforeItsFirstFrame) {
  HazardScene s;
  GameObject& first = s.Place(ShieldTemplate, 10);
  s.Frames(1);
  Ref<GameObject> second = &s.Place(ShieldTemplate, 12);
  s.Frames(1);
  EXPECT_FALSE(second);
  EXPECT_TRUE(first.Alive());
  EXPECT_TRUE(ShildController::Instance == first.GetComponent<ShildController>());
  // Once the registered one is gone, the next pickup registers.
  s.e.Destroy(first);
  s.Frames(1);
  EXPECT_FALSE(ShildController::Instance);
  GameObject& third = s.Place(ShieldTemplate, 10);
  s.Frames(1);
  EXPECT_TRUE(ShildController::Instance == third.GetComponent<ShildController>());
}

TEST(ShildController, APickupGoesAsSoonAsThePlayerHoldsAShield) {
  HazardScene s;
  Ref<GameObject> pickup = &s.Place(ShieldTemplate, 10);
  // Two frames without a shield show that the pickup stays until the flag below is set.
  s.Frames(2);
  ASSERT_TRUE(pickup);
  // The fixture switches the collider's behaviour off, so the test sets its field by hand.
  s.contacts->IsShilded = true;  // e.g. the shield bought with an advert
  s.Frames(1);
  EXPECT_FALSE(pickup);
  EXPECT_FALSE(ShildController::Instance);
}

TEST(ShildController, APickupPlacedWhileThePlayerIsShieldedGoesInItsFirstFrame) {
  HazardScene s;
  s.contacts->IsShilded = true;
  Ref<GameObject> pickup = &s.Place(ShieldTemplate, 10);
  s.Frames(1);
  EXPECT_FALSE(pickup);
}

}  // namespace
}  // namespace tw
