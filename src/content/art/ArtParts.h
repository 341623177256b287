// Private to the art kit: the palette, small shape helpers and the painting
// functions of each group of sprites. Each Paint* returns the picture only; the kit
// turns pictures into sprites in one place so that sprite ids come out in order.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "content/art/ArtKit.h"
#include "content/art/Painter.h"
#include "platform/random.h"

namespace tw::art::parts {

inline constexpr Color kInk = Color::Hex(0x1A1530);  // outline of characters and props

// A colour made lighter (amount > 0, towards white) or darker (towards black).
Color Shade(Color c, float amount);
Color WithAlpha(Color c, float a);

// Closed ellipse-of-circles puff (clouds, smoke), centred at (cx, cy).
void AddPuff(Path& path, float cx, float cy, float w, float h, Random& rng, int lumps = 6);
// Four-pointed sparkle.
void AddSparkle(Path& path, float cx, float cy, float r, float waist = 0.22f);
// Star polygon with `points` tips between radius `inner` and `outer`.
void AddStar(Path& path, float cx, float cy, float outer, float inner, int points,
             float rotDeg = -90);

// Characters (Characters.cpp). All face right.
Image PaintNinjaWall();
Image PaintNinjaLeap();
Image PaintNinjaFall();
Image PaintSpikeNinja();
Image PaintBombNinja();
Image PaintRunningNinja();
Image PaintSquirrel();
Image PaintBird();

// Hazard props and effects (Effects.cpp).
Image PaintSquirrelHit();
Image PaintBirdHit();
Image PaintShuriken();
Image PaintSpikeHit();
Image PaintBomb();
Image PaintBombHit();
Image PaintRoof(int length);  // pixels from the wall to the eave tip
Image PaintRoofHit();
Image PaintShieldPickup();
Image PaintShieldBubble();
Image PaintFootDust();
Image PaintBoostAura(Color c);
Image PaintBoostPip(int kind, Color c);  // kind: 0 squirrel, 1 bird, 2 spike, 3 bomb

// The shaft (Scenery.cpp).
Image PaintWall();
Image PaintLantern();
Image PaintVine();
Image PaintBanner();
Image PaintGround();

// One background layer: the band of the view from `top` to `bottom` (view
// pixels, 720 x 1281.6 at 72 per unit, y down from the top) kept at `ppu` pixels
// per unit; `draw` paints it in view pixels. Nothing is painted until Paint().
struct LayerArt {
  float top = 0, bottom = 0, ppu = 72;
  std::function<void(Painter&)> draw;

  int Width() const;
  int Height() const;
  float PivotY() const;
  Image Paint(CanvasPool* pool = nullptr) const;
};
struct ThemeArt {
  const char* name;
  Color sky, ground;
  std::array<LayerArt, kLayerCount> layers;
};
ThemeArt Theme(int index);  // 0..kBackgroundCount-1, its recipe
// The whole view in miniature with the theme's sky behind, `width` pixels wide.
Image PaintThumbnail(const ThemeArt& theme, int width, int height, CanvasPool* pool = nullptr);

// Interface pieces (Ui.cpp).
enum class Glyph {
  Pause,
  Sound,
  SoundOff,
  Music,
  MusicOff,
  Haptics,
  HapticsOff,
  Home,
  Retry,
  Play,
  Close
};
Image PaintPanel();
Image PaintButton(Color top, Color bottom);
Image PaintIconButton(Glyph glyph, Color top, Color bottom);
Image PaintProgressFrame();
Image PaintProgressFill();
Image PaintAvatar(int index);  // 0..kAvatarCount-1: a round portrait of a masked ninja head
Image PaintAvatarMarker();     // the ring and tick around the chosen avatar
Image PaintPageDot(bool on);   // a page indicator of a paged list

}  // namespace tw::art::parts
