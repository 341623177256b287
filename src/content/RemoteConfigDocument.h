// The remote configuration the game ships with: what the stand-in service
// serves unless --remote-config names another source. It turns adverts on
// through both stand-in networks in test mode, asks for consent, and names the
// installed version as the live one, so that every part of the boot can be
// seen on a desktop without the update prompt.
#pragma once
#include <string>

namespace tw {

// The document as JSON text: one object of key → value.
std::string BundledRemoteConfig();

}  // namespace tw
