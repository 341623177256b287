// The texts more than one scene shows, one entry per language (Languages.h).
#pragma once
#include "content/Languages.h"

namespace tw::txt {

// The name is the same everywhere.
inline constexpr Localised kTitle = {"TWIN WALLS", "TWIN WALLS", "TWIN WALLS",
                                     "TWIN WALLS", "TWIN WALLS", "TWIN WALLS"};
inline constexpr Localised kTagline = {
    "leap  \xC2\xB7  climb  \xC2\xB7  never look down",
    "salta  \xC2\xB7  trepa  \xC2\xB7  no mires abajo",
    "saute  \xC2\xB7  grimpe  \xC2\xB7  ne regarde pas en bas",
    "springen  \xC2\xB7  klettern  \xC2\xB7  nie nach unten sehen",
    "pule  \xC2\xB7  escale  \xC2\xB7  nunca olhe para baixo",
    "прыгай  \xC2\xB7  лезь  \xC2\xB7  не смотри вниз"};

inline constexpr Localised kBest = {"BEST", "RÉCORD", "RECORD", "REKORD", "RECORDE", "РЕКОРД"};

}  // namespace tw::txt
