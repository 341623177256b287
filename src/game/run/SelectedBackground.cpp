/*
 * Reduces the stored background name to a usable number: text that is no whole number, or one
 * outside 1 to 6 such as "7", becomes 0, and the chosen background then falls back to 1.
 */
#include "game/run/SelectedBackground.h"

#include <string>

#include "game/run/PrefKeys.h"
#include "platform/numbers.h"
#include "platform/prefs.h"

namespace tw {

int BackgroundNamed(std::string_view stored) {
  int n = 0;
  if (!ParseWhole(stored, n) || n < 1 || n > kBackgroundCount) return 0;
  return n;
}

int SelectedBackground(const Prefs& prefs) {
  const int n = BackgroundNamed(prefs.GetString(keys::CurrentSelectedBG));
  return n == 0 ? 1 : n;
}

}  // namespace tw
