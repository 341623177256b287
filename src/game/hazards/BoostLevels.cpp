#include "game/hazards/BoostLevels.h"

#include "game/run/PrefKeys.h"

namespace tw {

namespace {
constexpr int kLevelUpCount = 6;      // boosts of a kind that raise its level
constexpr float kSlideSpeed = 0.75f;  // bar units per second
constexpr float kHoldSeconds = 1.0f;  // after each refresh
}  // namespace

std::span<const Operation> BoostLevels::Operations() {
  static const Operation kOperations[] = {
      {"BehaveWait", &BoostLevels::BehaveWait},
      {"SetData", &BoostLevels::SetData},
      {"ResData", &BoostLevels::ResData},
  };
  return kOperations;
}

void BoostLevels::Awake() {
  const std::string& name = GetGameObject().Name();
  countKey_ = name;
  levelKey_ = keys::LevelKey(name);
  fillKey_ = keys::FillKey(name);
}

void BoostLevels::OnEnable() { SetData(); }

void BoostLevels::OnDisable() { ResData(); }

void BoostLevels::SetData() {
  Prefs& prefs = PlayerPrefs();
  if (prefs.GetInt(levelKey_) == 0) prefs.SetInt(levelKey_, 1);
  if (FillImg) FillImg->SetFillAmount(prefs.GetFloat(fillKey_));  // where the last refresh aimed
  MyLvInt = prefs.GetInt(countKey_);
  if (lvText) lvText->SetText(std::to_string(prefs.GetInt(levelKey_)));
  // One fifth per boost, in whole hundredths.
  prefs.SetFloat(fillKey_, static_cast<float>(MyLvInt * 100 / 5) / 100.0f);
  CanBehave = false;
  Invoke("BehaveWait", kHoldSeconds);
}

void BoostLevels::ResData() {
  Prefs& prefs = PlayerPrefs();
  if (prefs.GetInt(countKey_) < kLevelUpCount) return;
  prefs.SetInt(countKey_, 0);  // any surplus above six is dropped
  prefs.SetInt(levelKey_, prefs.GetInt(levelKey_) + 1);
}

void BoostLevels::BehaveWait() { CanBehave = true; }

void BoostLevels::FixedUpdate() {
  if (!CanBehave || !FillImg) return;
  if (FillImg->FillAmount() != 1.0f)
    FillImg->SetFillAmount(MoveTowards(FillImg->FillAmount(), PlayerPrefs().GetFloat(fillKey_),
                                       kSlideSpeed * Time().DeltaTime()));
  if (FillImg->FillAmount() == 1.0f) {
    // A full bar does its level bookkeeping and refreshes.
    FillImg->SetFillAmount(0);
    ResData();
    SetData();
  }
}

}  // namespace tw
