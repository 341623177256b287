// The one short notice the web page shows on the home screen when the
// player's progress is at risk: the store cannot be saved in this browser
// (its entry is not a file, a write failed, the file is read-only), or a
// damaged store was set aside and the game started afresh. In the player's
// language, by the language list's order (English, Español, Français,
// Deutsch, Português, Русский).
#pragma once
#include <string_view>

namespace tw {

class Prefs;

enum class StoreNotice { None, NotSaved, SetAside };

StoreNotice StoreNoticeFor(const Prefs& prefs);

// The notice's text; "" for None. A language outside the list reads English.
std::string_view StoreNoticeText(StoreNotice notice, int language);

}  // namespace tw
