// The art kit: every picture of the game, painted from shapes when first needed.
// The app calls MakeArtKit() once and passes the kit to the content builders, which
// take the sprites by field (kit.ninjaWall, kit.backgrounds[i].layers[k]). All()
// lists every sprite by name for the gallery; ContactSheet() lays them out on one
// picture. Unless a field says otherwise: 100 pixels per unit, pivot at the centre,
// characters and props face right (mirror them by the 180 degree turn).
#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"

namespace tw::art {

class CanvasPool;

inline constexpr int kBackgroundCount = 6;
inline constexpr int kLayerCount = 6;
inline constexpr int kBoostKinds = 4;  // squirrel, bird, spike, bomb, in this order
inline constexpr int kAvatarCount = 8;

// One background theme. Its layers are made for a portrait view 10 units wide and
// 17.8 units tall (orthographic half-height 8.9): 10.56 units wide, at 36 to 72
// pixels per unit (the farther, the softer; the sky glow 12). Each layer's pivot is
// the camera centre: place the layer object at the camera's position and the art
// sits where it was painted, the landscape bands at the bottom of the view. The
// pivot of a band that lies wholly below the centre is above 1. Layer 0 is the
// farthest (the sky glow, level with the camera), 5 the nearest.
struct Background {
  std::string name;                           // e.g. "Dusk Peaks"
  Color sky;                                  // camera clear colour
  Color ground;                               // tint of the ground strip
  std::array<SpriteRef, kLayerCount> layers;  // far to near
  SpriteRef backdrop;   // the whole view in miniature (180 x 320 px), behind the menus
  SpriteRef thumbnail;  // the same at the shop's size (150 x 266 px)
};

struct ArtKit {
  // The player ninja, about 1.1 units tall in a 1.28 unit square.
  SpriteRef ninjaWall;  // clinging, the wall on its left, facing right
  SpriteRef ninjaLeap;  // tucked and spinning
  SpriteRef ninjaFall;  // limbs flailing

  // The shaft. The wall is the left wall of one track section, 0.8 x 13.4 units,
  // inner face on the right; it tiles upwards and mirrors into the right wall.
  SpriteRef wall;
  SpriteRef lantern, vine, banner;  // hang on the wall's inner face; pivot at the top
  SpriteRef ground;  // 12 x 3 units, near-white for tinting; pivot on the surface line
  Color groundBase;  // the ground's lower edge, in the middle

  std::array<Background, kBackgroundCount> backgrounds;

  // Hazards. Hit effects are drawn to be shown where the hazard was.
  SpriteRef squirrel, squirrelHit;
  SpriteRef bird, birdHit;
  SpriteRef spikeNinja, shuriken, spikeHit;
  SpriteRef bombNinja, bomb, bombHit;
  SpriteRef runningNinja;
  SpriteRef roofShort, roofLong, roofHit;  // roofs stick out from a wall on their left
  SpriteRef shieldPickup, shieldBubble;    // the bubble is 1.7 units across
  SpriteRef footDust;                      // soft white dot for tinting
  std::array<Color, kBoostKinds> boostColors;
  std::array<SpriteRef, kBoostKinds> boostAura;  // glow with a trail below it
  std::array<SpriteRef, kBoostKinds> boostPip;   // small badge of the kind
  Color shieldColor;

  // Interface, at the pixel size of a 720 x 1280 canvas. Pressed and disabled
  // looks are tints of these.
  SpriteRef panel;              // rounded card with its shadow
  SpriteRef button, buttonAlt;  // warm and cool pill buttons
  SpriteRef iconPause, iconSound, iconSoundOff, iconMusic, iconMusicOff, iconHaptics,
      iconHapticsOff, iconHome, iconRetry, iconPlay, iconClose;  // round icon buttons
  SpriteRef progressFrame, progressFill;
  std::array<SpriteRef, kAvatarCount> avatars;  // round portraits, 160 x 160 px
  SpriteRef avatarMarker;                       // ring with a tick, over the chosen avatar
  SpriteRef pageDot, pageDotOn;                 // page indicators, 28 and 36 px
  SpriteRef white;                              // 4 x 4 white pixels for solid rectangles

  // Every sprite with its gallery name, in a stable order.
  std::vector<std::pair<std::string, SpriteRef>> All() const;

  // Frees the layers of every theme but `index` (they are painted again when
  // next asked for). Only between frames, when nothing draws them.
  void KeepTheme(int index) const;
  // Bytes of the pictures painted so far and kept.
  size_t ResidentBytes() const;
  // Gives back the canvases kept for the next painting (once a frame is drawn;
  // the backgrounds painted for one frame share them).
  void ReleaseCanvases() const;
  size_t KeptCanvasBytes() const;

  std::shared_ptr<CanvasPool> canvases;
};

// Makes the kit with nothing painted: each picture is painted, on the thread that
// asks, the first time its pixels are asked for (sizes are known before). The
// pictures are the same on every call; the sprite ids are fresh.
ArtKit MakeArtKit();

// Every sprite of the kit on a grid over a checkerboard, each shrunk to fit its cell.
Image ContactSheet(const ArtKit& kit);

}  // namespace tw::art
