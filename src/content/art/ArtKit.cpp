#include "content/art/ArtKit.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "content/art/ArtParts.h"

namespace tw::art {

namespace parts {

Color Shade(Color c, float amount) {
  Color target = amount > 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
  return Color::Lerp(c, target, std::fabs(amount));
}

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

void AddPuff(Path& path, float cx, float cy, float w, float h, Random& rng, int lumps) {
  path.AddEllipse(cx, cy, w * 0.36f, h * 0.36f);
  for (int i = 0; i < lumps; ++i) {
    float a = 6.2831853f * i / lumps + rng.Range(-0.25f, 0.25f);
    float r = std::min(w, h) * rng.Range(0.19f, 0.25f);
    path.AddCircle(cx + std::cos(a) * (w * 0.5f - r), cy + std::sin(a) * (h * 0.5f - r), r);
  }
}

void AddSparkle(Path& path, float cx, float cy, float r, float waist) {
  AddStar(path, cx, cy, r, r * waist, 4, -90);
}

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

SpriteRef Make(const char* name, Image image, float ppu = 100, float pivotX = 0.5f, float pivotY = 0.5f) {
  return MakeSprite(name, std::move(image), ppu, pivotX, pivotY);
}

// The theme as the player sees it: sky colour and layers composed at the camera
// centre, shrunk to 180 x 320 pixels.
Image Thumbnail(const ThemeArt& theme) {
  constexpr float kW = 180, kH = 320, kScale = kW / 720.f;  // view pixels at 72 per unit -> thumbnail
  Painter p(static_cast<int>(kW), static_cast<int>(kH));
  p.Clear(theme.sky);
  for (const LayerArt& layer : theme.layers) {
    float toView = 72.f / layer.ppu;
    float wView = layer.image.width * toView, hView = layer.image.height * toView;
    float left = 360 - wView / 2, top = 17.8f * 72 / 2 - (1 - layer.pivotY) * hView;
    p.DrawImage(layer.image, left * kScale, top * kScale, toView * kScale);
  }
  return p.ToImage();
}

}  // namespace

ArtKit MakeArtKit() {
  // The six themes are most of the work and share nothing: each is painted on a
  // thread of its own (or later on this one, should no thread start) while this
  // one paints the rest. Sprites are made here, in a fixed order, once the
  // pictures are done.
  struct PaintedTheme {
    ThemeArt art;
    Image thumbnail;
  };
  std::vector<std::future<PaintedTheme>> themes;
  for (int i = 0; i < kBackgroundCount; ++i)
    themes.push_back(std::async(std::launch::async | std::launch::deferred, [i] {
      PaintedTheme t{PaintTheme(i), {}};
      t.thumbnail = Thumbnail(t.art);
      return t;
    }));

  ArtKit kit;
  kit.ninjaWall = Make("ninjaWall", PaintNinjaWall());
  kit.ninjaLeap = Make("ninjaLeap", PaintNinjaLeap());
  kit.ninjaFall = Make("ninjaFall", PaintNinjaFall());

  kit.wall = Make("wall", PaintWall());
  kit.lantern = Make("lantern", PaintLantern(), 100, 0.5f, 1);
  kit.vine = Make("vine", PaintVine(), 100, 0.5f, 1);
  kit.banner = Make("banner", PaintBanner(), 100, 0.5f, 1);
  kit.ground = Make("ground", PaintGround(), 100, 0.5f, 1 - 46.f / 300.f);

  kit.squirrel = Make("squirrel", PaintSquirrel());
  kit.squirrelHit = Make("squirrelHit", PaintSquirrelHit());
  kit.bird = Make("bird", PaintBird());
  kit.birdHit = Make("birdHit", PaintBirdHit());
  kit.spikeNinja = Make("spikeNinja", PaintSpikeNinja());
  kit.shuriken = Make("shuriken", PaintShuriken());
  kit.spikeHit = Make("spikeHit", PaintSpikeHit());
  kit.bombNinja = Make("bombNinja", PaintBombNinja());
  kit.bomb = Make("bomb", PaintBomb());
  kit.bombHit = Make("bombHit", PaintBombHit());
  kit.runningNinja = Make("runningNinja", PaintRunningNinja());
  kit.roofShort = Make("roofShort", PaintRoof(130), 100, 0, 0.5f);
  kit.roofLong = Make("roofLong", PaintRoof(230), 100, 0, 0.5f);
  kit.roofHit = Make("roofHit", PaintRoofHit());
  kit.shieldPickup = Make("shieldPickup", PaintShieldPickup());
  kit.shieldBubble = Make("shieldBubble", PaintShieldBubble());
  kit.footDust = Make("footDust", PaintFootDust());
  kit.boostColors = {Color::Hex(0xFF9A2E), Color::Hex(0x4CC3FF), Color::Hex(0xFF4048), Color::Hex(0xA65CFF)};
  const char* kinds[kBoostKinds] = {"Squirrel", "Bird", "Spike", "Bomb"};
  for (int k = 0; k < kBoostKinds; ++k) {
    kit.boostAura[k] = MakeSprite(std::string("boostAura") + kinds[k], PaintBoostAura(kit.boostColors[k]));
    kit.boostPip[k] = MakeSprite(std::string("boostPip") + kinds[k], PaintBoostPip(k, kit.boostColors[k]));
  }
  kit.shieldColor = Color::Hex(0x5FE3FF);

  kit.panel = Make("panel", PaintPanel());
  kit.button = Make("button", PaintButton(Color::Hex(0xFFC64F), Color::Hex(0xF2771E)));
  kit.buttonAlt = Make("buttonAlt", PaintButton(Color::Hex(0x6FDDF2), Color::Hex(0x2F88D6)));
  const Color blueTop = Color::Hex(0x76CBFF), blueBottom = Color::Hex(0x3080DE);
  kit.iconPause = Make("iconPause", PaintIconButton(Glyph::Pause, blueTop, blueBottom));
  kit.iconSound = Make("iconSound", PaintIconButton(Glyph::Sound, blueTop, blueBottom));
  kit.iconSoundOff = Make("iconSoundOff", PaintIconButton(Glyph::SoundOff, blueTop, blueBottom));
  kit.iconMusic = Make("iconMusic", PaintIconButton(Glyph::Music, blueTop, blueBottom));
  kit.iconMusicOff = Make("iconMusicOff", PaintIconButton(Glyph::MusicOff, blueTop, blueBottom));
  kit.iconHaptics = Make("iconHaptics", PaintIconButton(Glyph::Haptics, blueTop, blueBottom));
  kit.iconHapticsOff = Make("iconHapticsOff", PaintIconButton(Glyph::HapticsOff, blueTop, blueBottom));
  kit.iconHome = Make("iconHome", PaintIconButton(Glyph::Home, Color::Hex(0xB894FF), Color::Hex(0x7048D6)));
  kit.iconRetry = Make("iconRetry", PaintIconButton(Glyph::Retry, Color::Hex(0xFFC64F), Color::Hex(0xF2771E)));
  kit.iconPlay = Make("iconPlay", PaintIconButton(Glyph::Play, Color::Hex(0x96E67E), Color::Hex(0x36A947)));
  kit.iconClose = Make("iconClose", PaintIconButton(Glyph::Close, Color::Hex(0xFF8A80), Color::Hex(0xD93A3F)));
  kit.progressFrame = Make("progressFrame", PaintProgressFrame());
  kit.progressFill = Make("progressFill", PaintProgressFill());
  for (int i = 0; i < kAvatarCount; ++i)
    kit.avatars[i] = MakeSprite("avatar" + std::to_string(i), PaintAvatar(i));
  kit.avatarMarker = Make("avatarMarker", PaintAvatarMarker());
  kit.pageDot = Make("pageDot", PaintPageDot(false));
  kit.pageDotOn = Make("pageDotOn", PaintPageDot(true));
  Image white(4, 4);
  std::fill(white.rgba.begin(), white.rgba.end(), uint8_t{255});
  kit.white = Make("white", std::move(white), 4);

  for (int i = 0; i < kBackgroundCount; ++i) {
    PaintedTheme theme = themes[i].get();
    Background& bg = kit.backgrounds[i];
    bg.name = theme.art.name;
    bg.sky = theme.art.sky;
    bg.ground = theme.art.ground;
    std::string prefix = "bg" + std::to_string(i + 1);
    for (int k = 0; k < kLayerCount; ++k) {
      LayerArt& layer = theme.art.layers[k];
      bg.layers[k] = MakeSprite(prefix + ".layer" + std::to_string(k + 1), std::move(layer.image), layer.ppu, 0.5f,
                                layer.pivotY);
    }
    bg.thumbnail = MakeSprite(prefix + ".thumbnail", std::move(theme.thumbnail), 100);
  }
  return kit;
}

std::vector<std::pair<std::string, SpriteRef>> ArtKit::All() const {
  std::vector<std::pair<std::string, SpriteRef>> all;
  auto add = [&](const SpriteRef& s) {
    if (s) all.emplace_back(s->name, s);
  };
  for (const SpriteRef* s : {&ninjaWall, &ninjaLeap, &ninjaFall, &wall, &lantern, &vine, &banner, &ground}) add(*s);
  for (const Background& bg : backgrounds) {
    add(bg.thumbnail);
    for (const SpriteRef& layer : bg.layers) add(layer);
  }
  for (const SpriteRef* s : {&squirrel, &squirrelHit, &bird, &birdHit, &spikeNinja, &shuriken, &spikeHit, &bombNinja,
                             &bomb, &bombHit, &runningNinja, &roofShort, &roofLong, &roofHit, &shieldPickup,
                             &shieldBubble, &footDust})
    add(*s);
  for (const SpriteRef& s : boostAura) add(s);
  for (const SpriteRef& s : boostPip) add(s);
  for (const SpriteRef* s : {&panel, &button, &buttonAlt, &iconPause, &iconSound, &iconSoundOff, &iconMusic,
                             &iconMusicOff, &iconHaptics, &iconHapticsOff, &iconHome, &iconRetry, &iconPlay,
                             &iconClose, &progressFrame, &progressFill, &white})
    add(*s);
  for (const SpriteRef& s : avatars) add(s);
  for (const SpriteRef* s : {&avatarMarker, &pageDot, &pageDotOn}) add(*s);
  return all;
}

Image ContactSheet(const ArtKit& kit) {
  constexpr int kCell = 200, kPad = 8, kColumns = 10;
  auto all = kit.All();
  int rows = static_cast<int>((all.size() + kColumns - 1) / kColumns);
  Painter p(kColumns * kCell, std::max(rows, 1) * kCell);
  p.Clear(Color::Hex(0x30303A));
  // Checkerboard under each cell shows transparency.
  Path light;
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
      dark.AddRect(static_cast<float>(cx * kCell + kPad), static_cast<float>(cy * kCell + kPad), kCell - 2 * kPad,
                   kCell - 2 * kPad);
  p.Fill(dark, Color::Hex(0x9A9AA4));
  p.Fill(light, Color::Hex(0xC8C8D0));
  for (size_t i = 0; i < all.size(); ++i) {
    const Image& img = *all[i].second->image;
    float room = kCell - 2.f * kPad;
    float scale = std::min({1.f, room / img.width, room / img.height});
    int cx = static_cast<int>(i % kColumns), cy = static_cast<int>(i / kColumns);
    float x = cx * kCell + kPad + (room - img.width * scale) / 2;
    float y = cy * kCell + kPad + (room - img.height * scale) / 2;
    p.DrawImage(img, x, y, scale);
  }
  return p.ToImage();
}

}  // namespace tw::art
