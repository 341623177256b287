/*
 * Drives a loading bar from two sides: a timer raises the target, and Update moves the fill
 * towards it, refreshes the label and schedules the scene change when full.
 */
#include "game/screens/Loader.h"

namespace tw {

std::span<const Operation> Loader::Operations() {
  static const Operation kOperations[] = {
      {"increaser", &Loader::increaser},
      {"sceneLoad", &Loader::sceneLoad},
  };
  return kOperations;
}

void Loader::Start() {
  fillImg = GetGameObject().GetComponent<UiImage>();
  if (fillImg)
    fillImg->SetFillAmount(0);
  else
    Logger().Warning("Loader: no fill image on \"" + GetGameObject().Name() + "\"");
  incrFloat = 0;
  Invoke("increaser", Rand().Range(0.1f, 0.7f));
}

void Loader::increaser() {
  // Steps of 0.05 to 0.15 bring the target to 1 in roughly 7 to 20 calls.
  incrFloat += Rand().Range(0.05f, 0.15f);
  Invoke("increaser", Rand().Range(0.1f, 1.0f));
}

void Loader::Update() {
  if (!fillImg) return;
  fillImg->SetFillAmount(MoveTowards(fillImg->FillAmount(), incrFloat, 0.5f * Time().DeltaTime()));
  const float fill = fillImg->FillAmount();
  const int percent = RoundToInt(fill * 100);
  if (Indicator && percent != shownPercent_) {
    shownPercent_ = percent;
    Indicator->SetText("Loading... " + std::to_string(percent) + "%");
  }
  // The bar stays full on later frames; loopOnce keeps them from scheduling sceneLoad again.
  if (fill == 1.0f && !loopOnce) {
    Invoke("sceneLoad", Rand().Range(0.4f, 1.5f));
    loopOnce = true;
  }
}

void Loader::sceneLoad() { Scenes().LoadScene("2.Home"); }

}  // namespace tw
