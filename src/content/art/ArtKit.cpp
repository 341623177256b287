/*
 * Assembles the game's sprites and looks after the memory their pictures take. MakeArtKit gives
 * each sprite its size, scale and pivot together with a closure that paints it later, so the
 * closures own or copy what they use. The background closures share two things: the recipe of
 * their theme and the kit's pool of canvases. KeepTheme and ReleaseCanvases give memory back
 * between frames, and a dropped layer is painted again by the same closure. All is the one list of
 * sprites, on which both the byte count and the contact sheet rest.
 */
#include "content/art/ArtKit.h"

#include <algorithm>
#include <cmath>

#include "content/art/ArtParts.h"
#include "platform/memory.h"

namespace tw::art {

namespace parts {

// Moves the colour towards white or black by the size of `amount`, so 0 returns it as it was. The
// target takes the alpha of `c`, which therefore stays the same at any amount.
Color Shade(Color c, float amount) {
  Color target = amount > 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
  return Color::Lerp(c, target, std::fabs(amount));
}

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

// Fills the middle with an ellipse and sets the lumps around it at even angles, each shifted by up
// to 0.25 radians. Two numbers are drawn from `rng` per lump, angle first and radius second;
// changing that order or the count changes this puff and whatever the same generator draws next.
void AddPuff(Path& path, float cx, float cy, float w, float h, Random& rng, int lumps) {
  path.AddEllipse(cx, cy, w * 0.36f, h * 0.36f);
  for (int i = 0; i < lumps; ++i) {
    float a = 6.2831853f * i / lumps + rng.Range(-0.25f, 0.25f);
    float r = std::min(w, h) * rng.Range(0.19f, 0.25f);
    // The centre is pulled in by the lump's own radius, so that the lump touches the edge of the w
    // by h box from inside instead of standing out of it.
    path.AddCircle(cx + std::cos(a) * (w * 0.5f - r), cy + std::sin(a) * (h * 0.5f - r), r);
  }
}

void AddSparkle(Path& path, float cx, float cy, float r, float waist) {
  AddStar(path, cx, cy, r, r * waist, 4, -90);
}

// Walks round the centre through 2 * points corners, the even ones on the outer radius and the odd
// ones on the inner. With 4 points the corners are 45 degrees apart, and a rotation of -90 puts
// the first tip straight up, since y grows downwards.
void AddStar(Path& path, float cx, float cy, float outer, float inner, int points, float rotDeg) {
  std::vector<Point> pts;
  for (int i = 0; i < points * 2; ++i) {
    float a = (rotDeg + 180.f * i / points) * 3.14159265f / 180.f;
    float r = i % 2 ? inner : outer;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  path.AddPolygon(pts);
}

}  // namespace parts

namespace {

using namespace parts;

// A sprite whose picture is painted when first asked for; its size is known
// before (the picture's painter checks it).
SpriteRef Make(std::string name, int w, int h, Picture::Painting paint, float ppu = 100,
               float pivotX = 0.5f, float pivotY = 0.5f) {
  return MakeSprite(std::move(name), Picture(w, h, std::move(paint)), ppu, pivotX, pivotY);
}

constexpr int kFigure = 128;  // the characters' square
constexpr int kBackdropW = 180, kBackdropH = 320, kThumbW = 150, kThumbH = 266;

}  // namespace

ArtKit MakeArtKit() {
  // Nothing is painted here: each picture is painted by whoever first needs its
  // pixels (the renderer, a screenshot), so a run pays only for what it shows.
  ArtKit kit;
  // The pool must exist before the themes below are set up: their closures copy this pointer, and
  // would copy a null one otherwise. The copies also keep the pool alive for as long as a
  // background sprite can still be painted.
  kit.canvases = std::make_shared<CanvasPool>();
  kit.ninjaWall = Make("ninjaWall", kFigure, kFigure, PaintNinjaWall);
  kit.ninjaLeap = Make("ninjaLeap", kFigure, kFigure, PaintNinjaLeap);
  kit.ninjaFall = Make("ninjaFall", kFigure, kFigure, PaintNinjaFall);

  kit.wall = Make("wall", 80, 1340, PaintWall);
  kit.lantern = Make("lantern", 84, 144, PaintLantern, 100, 0.5f, 1);
  kit.vine = Make("vine", 64, 420, PaintVine, 100, 0.5f, 1);
  kit.banner = Make("banner", 84, 300, PaintBanner, 100, 0.5f, 1);
  // Pivots count from the bottom edge, so 1 is the top. Here the surface line lies 46 of the 300
  // pixels below the top: 1 - 46 / 300 is about 0.847, or 2.54 units above the lower edge.
  kit.ground = Make("ground", 1200, 300, PaintGround, 100, 0.5f, 1 - 46.f / 300.f);
  kit.groundBase = Color::Hex(0xB9B9B9);

  kit.squirrel = Make("squirrel", 120, 100, PaintSquirrel);
  kit.squirrelHit = Make("squirrelHit", 140, 140, PaintSquirrelHit);
  kit.bird = Make("bird", 128, 104, PaintBird);
  kit.birdHit = Make("birdHit", 140, 140, PaintBirdHit);
  kit.spikeNinja = Make("spikeNinja", kFigure, kFigure, PaintSpikeNinja);
  kit.shuriken = Make("shuriken", 64, 64, PaintShuriken);
  kit.spikeHit = Make("spikeHit", 112, 112, PaintSpikeHit);
  kit.bombNinja = Make("bombNinja", kFigure, kFigure, PaintBombNinja);
  kit.bomb = Make("bomb", 72, 72, PaintBomb);
  kit.bombHit = Make("bombHit", 170, 170, PaintBombHit);
  kit.runningNinja = Make("runningNinja", kFigure, kFigure, PaintRunningNinja);
  // PaintRoof takes the length up to the eave tip, while the picture is 16 pixels wider: 130 gives
  // 146. The two numbers must change together, as the size given here is checked against the
  // painted picture. Pivot x is 0, so the roof is placed by the edge that meets the wall.
  kit.roofShort = Make(
      "roofShort", 130 + 16, 88, [] { return PaintRoof(130); }, 100, 0, 0.5f);
  kit.roofLong = Make(
      "roofLong", 230 + 16, 88, [] { return PaintRoof(230); }, 100, 0, 0.5f);
  kit.roofHit = Make("roofHit", 176, 136, PaintRoofHit);
  kit.shieldPickup = Make("shieldPickup", 104, 104, PaintShieldPickup);
  kit.shieldBubble = Make("shieldBubble", 170, 170, PaintShieldBubble);
  kit.footDust = Make("footDust", 32, 32, PaintFootDust);
  kit.boostColors = {Color::Hex(0xFF9A2E), Color::Hex(0x4CC3FF), Color::Hex(0xFF4048),
                     Color::Hex(0xA65CFF)};
  // The names, the colours above and the kind numbers PaintBoostPip expects share one order; a
  // kind moved in one place must move in all of them.
  const char* kinds[kBoostKinds] = {"Squirrel", "Bird", "Spike", "Bomb"};
  for (int k = 0; k < kBoostKinds; ++k) {
    Color c = kit.boostColors[k];
    // The colour is captured by value because the closure runs long after this loop has ended.
    kit.boostAura[k] =
        Make(std::string("boostAura") + kinds[k], 168, 256, [c] { return PaintBoostAura(c); });
    kit.boostPip[k] =
        Make(std::string("boostPip") + kinds[k], 56, 56, [k, c] { return PaintBoostPip(k, c); });
  }
  kit.shieldColor = Color::Hex(0x5FE3FF);

  kit.panel = Make("panel", 640, 800, PaintPanel);
  // Both colours are copied into the painting closure, as the arguments are gone by the time it
  // runs.
  auto button = [](const char* name, Color top, Color bottom) {
    return Make(name, 360, 136, [top, bottom] { return PaintButton(top, bottom); });
  };
  kit.button = button("button", Color::Hex(0xFFC64F), Color::Hex(0xF2771E));
  kit.buttonAlt = button("buttonAlt", Color::Hex(0x6FDDF2), Color::Hex(0x2F88D6));
  auto icon = [](const char* name, Glyph glyph, Color top, Color bottom) {
    return Make(name, 136, 140,
                [glyph, top, bottom] { return PaintIconButton(glyph, top, bottom); });
  };
  const Color blueTop = Color::Hex(0x76CBFF), blueBottom = Color::Hex(0x3080DE);
  kit.iconPause = icon("iconPause", Glyph::Pause, blueTop, blueBottom);
  kit.iconSound = icon("iconSound", Glyph::Sound, blueTop, blueBottom);
  kit.iconSoundOff = icon("iconSoundOff", Glyph::SoundOff, blueTop, blueBottom);
  kit.iconMusic = icon("iconMusic", Glyph::Music, blueTop, blueBottom);
  kit.iconMusicOff = icon("iconMusicOff", Glyph::MusicOff, blueTop, blueBottom);
  kit.iconHaptics = icon("iconHaptics", Glyph::Haptics, blueTop, blueBottom);
  kit.iconHapticsOff = icon("iconHapticsOff", Glyph::HapticsOff, blueTop, blueBottom);
  kit.iconHome = icon("iconHome", Glyph::Home, Color::Hex(0xB894FF), Color::Hex(0x7048D6));
  kit.iconRetry = icon("iconRetry", Glyph::Retry, Color::Hex(0xFFC64F), Color::Hex(0xF2771E));
  kit.iconPlay = icon("iconPlay", Glyph::Play, Color::Hex(0x96E67E), Color::Hex(0x36A947));
  kit.iconClose = icon("iconClose", Glyph::Close, Color::Hex(0xFF8A80), Color::Hex(0xD93A3F));
  kit.progressFrame = Make("progressFrame", 548, 72, PaintProgressFrame);
  kit.progressFill = Make("progressFill", 516, 42, PaintProgressFill);
  for (int i = 0; i < kAvatarCount; ++i)
    kit.avatars[i] = Make("avatar" + std::to_string(i), 160, 160, [i] { return PaintAvatar(i); });
  kit.avatarMarker = Make("avatarMarker", 184, 184, PaintAvatarMarker);
  kit.pageDot = Make("pageDot", 28, 28, [] { return PaintPageDot(false); });
  kit.pageDotOn = Make("pageDotOn", 36, 36, [] { return PaintPageDot(true); });
  Image white(4, 4);
  std::fill(white.rgba.begin(), white.rgba.end(), uint8_t{255});
  // Four pixels at 4 pixels per unit make a square of exactly one unit, so an object's scale is
  // its size in units.
  kit.white = MakeSprite("white", std::move(white), 4);

  // A theme's recipe is shared by its layers and its miniatures; each of them
  // is painted on its own, the miniatures straight at the size they are shown.
  for (int i = 0; i < kBackgroundCount; ++i) {
    // Held by shared pointer because eight sprites use it, the six layers and two miniatures. The
    // recipe lives until the last of their closures is gone, however long ago this function
    // returned.
    auto theme = std::make_shared<const ThemeArt>(Theme(i));
    Background& bg = kit.backgrounds[i];
    bg.name = theme->name;
    bg.sky = theme->sky;
    bg.ground = theme->ground;
    // Names count from 1 while indices count from 0: "bg1.layer1" is backgrounds[0].layers[0].
    std::string prefix = "bg" + std::to_string(i + 1);
    for (int k = 0; k < kLayerCount; ++k) {
      const LayerArt& layer = theme->layers[k];
      // `layer` serves only to read the size, scale and pivot now. The closure takes the theme
      // pointer and the index instead, because a reference would not keep the recipe alive.
      bg.layers[k] = Make(
          prefix + ".layer" + std::to_string(k + 1), layer.Width(), layer.Height(),
          [theme, k, pool = kit.canvases] { return theme->layers[k].Paint(pool.get()); }, layer.ppu,
          0.5f, layer.PivotY());
    }
    bg.backdrop = Make(prefix + ".backdrop", kBackdropW, kBackdropH, [theme, pool = kit.canvases] {
      return PaintThumbnail(*theme, kBackdropW, kBackdropH, pool.get());
    });
    bg.thumbnail = Make(prefix + ".thumbnail", kThumbW, kThumbH, [theme, pool = kit.canvases] {
      return PaintThumbnail(*theme, kThumbW, kThumbH, pool.get());
    });
  }
  return kit;
}

// `index` counts from 0. One outside the range matches no theme, so the layers of all six are
// dropped. The backdrops and thumbnails stay in every case, since the menus and the shop show
// themes that are not chosen.
void ArtKit::KeepTheme(int index) const {
  bool dropped = false;
  for (int i = 0; i < kBackgroundCount; ++i) {
    if (i == index) continue;
    for (const SpriteRef& layer : backgrounds[i].layers)
      if (layer && layer->image.Painted()) {
        // Only the pixels go: the sprite stays in place, so references held elsewhere remain valid
        // and the next request for its pixels paints them again.
        layer->image.Drop();
        dropped = true;
      }
  }
  // Freed pixels would otherwise stay resident in malloc's free lists.
  if (dropped) ReturnFreedMemory();
  ReleaseCanvases();
}

// A default-constructed kit has no pool, hence the test; there is then nothing to give back.
void ArtKit::ReleaseCanvases() const {
  if (canvases) canvases->Release();
}

size_t ArtKit::KeptCanvasBytes() const { return canvases ? canvases->Bytes() : 0; }

// Counts through All, so a sprite left out of that list is not counted. The canvases in the pool
// are separate, under KeptCanvasBytes.
size_t ArtKit::ResidentBytes() const {
  size_t bytes = 0;
  for (const auto& [name, sprite] : All()) bytes += sprite->image.ResidentBytes();
  return bytes;
}

// The list is written out by hand: a new sprite field has to be added here too, or the gallery,
// the contact sheet and ResidentBytes miss it. The order is that of this function, not that in
// which the sprites were made.
std::vector<std::pair<std::string, SpriteRef>> ArtKit::All() const {
  std::vector<std::pair<std::string, SpriteRef>> all;
  // Null references are skipped, so a partly filled kit can be listed as well.
  auto add = [&](const SpriteRef& s) {
    if (s) all.emplace_back(s->name, s);
  };
  for (const SpriteRef* s :
       {&ninjaWall, &ninjaLeap, &ninjaFall, &wall, &lantern, &vine, &banner, &ground})
    add(*s);
  for (const Background& bg : backgrounds) {
    add(bg.backdrop);
    add(bg.thumbnail);
    for (const SpriteRef& layer : bg.layers) add(layer);
  }
  for (const SpriteRef* s : {&squirrel, &squirrelHit, &bird, &birdHit, &spikeNinja, &shuriken,
                             &spikeHit, &bombNinja, &bomb, &bombHit, &runningNinja, &roofShort,
                             &roofLong, &roofHit, &shieldPickup, &shieldBubble, &footDust})
    add(*s);
  for (const SpriteRef& s : boostAura) add(s);
  for (const SpriteRef& s : boostPip) add(s);
  for (const SpriteRef* s :
       {&panel, &button, &buttonAlt, &iconPause, &iconSound, &iconSoundOff, &iconMusic,
        &iconMusicOff, &iconHaptics, &iconHapticsOff, &iconHome, &iconRetry, &iconPlay, &iconClose,
        &progressFrame, &progressFill, &white})
    add(*s);
  for (const SpriteRef& s : avatars) add(s);
  for (const SpriteRef* s : {&avatarMarker, &pageDot, &pageDotOn}) add(*s);
  return all;
}

// Paints every picture of the kit that is not painted yet, so it costs far more time and memory
// than a usual frame.
Image ContactSheet(const ArtKit& kit) {
  constexpr int kCell = 200, kPad = 8, kColumns = 10;
  auto all = kit.All();
  // Rounds up, so a part-filled last row still counts: 109 sprites give (109 + 9) / 10 = 11 rows.
  // With no sprites it is 0, and the canvas below is still made one row high.
  int rows = static_cast<int>((all.size() + kColumns - 1) / kColumns);
  Painter p(kColumns * kCell, std::max(rows, 1) * kCell);
  p.Clear(Color::Hex(0x30303A));
  // Checkerboard under each cell shows transparency.
  Path light;
  // Positions are taken within the cell, so every cell begins with the same pattern. At x = y = 8
  // the sum gives 16 / 16 = 1, odd, and the square stays dark; the next, at x = 24, gives 2 and is
  // light. The 184 pixels inside the padding hold eleven and a half squares, so the last is cut to
  // 8 by the min.
  for (int cy = 0; cy < rows; ++cy)
    for (int cx = 0; cx < kColumns; ++cx)
      for (int y = kPad; y < kCell - kPad; y += 16)
        for (int x = kPad; x < kCell - kPad; x += 16)
          if (((x + y) / 16) % 2 == 0)
            light.AddRect(static_cast<float>(cx * kCell + x), static_cast<float>(cy * kCell + y),
                          std::min(16, kCell - kPad - x), std::min(16, kCell - kPad - y));
  Path dark;
  for (int cy = 0; cy < rows; ++cy)
    for (int cx = 0; cx < kColumns; ++cx)
      dark.AddRect(static_cast<float>(cx * kCell + kPad), static_cast<float>(cy * kCell + kPad),
                   kCell - 2 * kPad, kCell - 2 * kPad);
  // The dark path covers the whole inside of each cell, so it has to go down before the light
  // squares.
  p.Fill(dark, Color::Hex(0x9A9AA4));
  p.Fill(light, Color::Hex(0xC8C8D0));
  for (size_t i = 0; i < all.size(); ++i) {
    // Asking for the image is what paints it, if nobody has needed it before.
    const Image& img = *all[i].second->image;
    float room = kCell - 2.f * kPad;
    // The 1 in the list keeps small pictures at their own size. The wall, 80 x 1340, is scaled by
    // 184 / 1340, about 0.137, and comes out 11 pixels wide and 184 high; the lines below centre
    // it in the cell.
    float scale = std::min({1.f, room / img.width, room / img.height});
    int cx = static_cast<int>(i % kColumns), cy = static_cast<int>(i / kColumns);
    float x = cx * kCell + kPad + (room - img.width * scale) / 2;
    float y = cy * kCell + kPad + (room - img.height * scale) / 2;
    p.DrawImage(img, x, y, scale);
  }
  return p.ToImage();
}

}  // namespace tw::art
