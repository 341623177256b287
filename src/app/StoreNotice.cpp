/*
 * Picks at most one notice about the player's stored progress and supplies its wording. The
 * preferences' path, state and set-aside record are reduced to a StoreNotice, which together with
 * a language index then selects the text. Nothing is kept between calls, and the text returned is
 * a view of static strings, so it stays valid.
 */
#include "app/StoreNotice.h"

#include "platform/prefs.h"

namespace tw {

StoreNotice StoreNoticeFor(const Prefs& prefs) {
  if (prefs.Path().empty()) return StoreNotice::None;  // never opened: tests and tools
  switch (prefs.GetState()) {
    case Prefs::State::Memory:
    case Prefs::State::Failing:
    case Prefs::State::Lost:
      return StoreNotice::NotSaved;
    case Prefs::State::InUse:  // the page says that one itself, before the game starts
    case Prefs::State::Saving:
      break;
  }
  // Reached only when the state is not one of the unsaved ones, so NotSaved wins when both would
  // apply.
  return prefs.SetAsideTo().empty() ? StoreNotice::None : StoreNotice::SetAside;
}

std::string_view StoreNoticeText(StoreNotice notice, int language) {
  constexpr int kLanguages = 6;
  // A new language needs kLanguages raised and a string in both tables: a missing one still
  // compiles and leaves an empty text.
  static constexpr std::string_view kNotSaved[kLanguages] = {
      "Your progress cannot be saved in this browser.",
      "Tu progreso no se puede guardar en este navegador.",
      "Ta progression ne peut pas être enregistrée dans ce navigateur.",
      "Dein Fortschritt kann in diesem Browser nicht gespeichert werden.",
      "O teu progresso não pode ser guardado neste navegador.",
      "Прогресс нельзя сохранить в этом браузере.",
  };
  static constexpr std::string_view kSetAside[kLanguages] = {
      "Your saved game could not be read, so it was set aside and you start afresh.",
      "La partida guardada no se pudo leer: se ha apartado y empiezas de nuevo.",
      "Ta partie enregistrée était illisible : elle a été mise de côté, tu repars de zéro.",
      "Dein Spielstand war nicht lesbar: Er wurde beiseitegelegt, du fängst neu an.",
      "O jogo guardado não pôde ser lido: foi posto de lado e começas de novo.",
      "Сохранение не удалось прочитать: оно отложено, игра начинается заново.",
  };
  // Both tables are indexed below, so -1 or 6 must become 0, English, first.
  if (language < 0 || language >= kLanguages) language = 0;
  switch (notice) {
    case StoreNotice::NotSaved:
      return kNotSaved[language];
    case StoreNotice::SetAside:
      return kSetAside[language];
    case StoreNotice::None:
      break;
  }
  return {};
}

}  // namespace tw
