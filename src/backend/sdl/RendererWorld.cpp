// The world: sprites and particles through the main camera, by sorting order.
#include <algorithm>
#include <cmath>

#include "backend/sdl/RendererImpl.h"

namespace tw {

using namespace sdl;

// Sets `k` and `cam` before drawing anything, because `DrawSprite`, `DrawParticles` and their
// culling all convert world positions to target pixels with them. Sprites and particle systems go
// into one list, so a system can lie between two sprites.
void Renderer::Impl::DrawWorld(Engine& e, const Camera& camera) {
  // Twice `orthographicSize` world units span the canvas height; the floor keeps a zero or
  // negative size from dividing by zero or flipping the picture.
  k = kCanvasHeight / (2 * std::max(camera.orthographicSize, 1e-4f));
  cam = camera.GetTransform().Position();
  e.FindObjectsOfType<Component>(comps);
  items.clear();
  for (Component* c : comps) {
    if (!c->Enabled()) continue;
    // The list length before the push, so each entry gets its own number and no two compare equal
    // in the sort.
    const int seq = static_cast<int>(items.size());
    if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
      if (s->sprite && s->sprite->image) items.push_back({s->sortingOrder, seq, s, nullptr});
    } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
      if (!p->Particles().empty()) items.push_back({p->def.sortingOrder, seq, nullptr, p});
    }
  }
  // Objects come in creation order, kept among equals; std::stable_sort would
  // allocate its buffer every frame.
  std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  for (const WorldItem& it : items) {
    if (it.sprite)
      DrawSprite(*it.sprite);
    else
      DrawParticles(*it.particles);
  }
}

// Conservative test in target pixels: a shape that only touches an edge still counts as visible.
bool Renderer::Impl::Offscreen(float x, float y, float radius) const {
  return x + radius < 0 || x - radius > kW || y + radius < 0 || y - radius > kH;
}

void Renderer::Impl::DrawSprite(const SpriteRenderer& sr) {
  SpriteTexture* t = TextureFor(sr.sprite);
  if (!t) return;
  const Sprite& s = *sr.sprite;
  const Transform& tr = sr.GetTransform();
  // The world matrix's XY part, split into a mirror, a rotation and two
  // scales: M = R(angle) * diag(sx, sy) * (mirror ? diag(-1, 1) : I).
  Mat3 L = tr.WorldLinear();
  float a = L.m[0][0], b = L.m[0][1], c = L.m[1][0], d = L.m[1][1];
  float det = a * d - b * c;
  bool mirror = det < 0;
  // Negating the first column takes the mirror out. With a = -2, d = 3, b = c = 0, det is -6; it
  // becomes a = 2, det = 6, giving sx 2, sy 3 and angle 0.
  if (mirror) {
    a = -a;
    c = -c;
    det = -det;
  }
  float sx = std::hypot(a, c);
  if (sx < 1e-6f || det < 1e-12f) return;  // squashed flat: nothing to see
  // The determinant is the product of the two scales. Any shear in the matrix is dropped.
  float sy = det / sx;
  float angle = std::atan2(c, a);
  // Toggles rather than sets: a flipped sprite under a mirrored parent shows unmirrored.
  if (sr.flipX) mirror = !mirror;

  // A zero in `size` means the sprite's own extent, decided separately for each axis.
  float w = sr.size.x != 0 ? sr.size.x : s.WidthUnits();
  float h = sr.size.y != 0 ? sr.size.y : s.HeightUnits();
  // Local extent around the pivot; mirroring swaps the sides.
  float x0 = -s.pivotX * w, x1 = (1 - s.pivotX) * w;
  // With pivotX 0.25 and w 4, the extent -1..3 becomes -3..1, so the pivot stays put.
  if (mirror) {
    float left = -x1;
    x1 = -x0;
    x0 = left;
  }
  float y0 = -s.pivotY * h, y1 = (1 - s.pivotY) * h;

  Vec3 p = tr.Position();
  float X = kW * 0.5f + (p.x - cam.x) * k, Y = kH * 0.5f - (p.y - cam.y) * k;
  SDL_FRect dst{X + x0 * sx * k, Y - y1 * sy * k, (x1 - x0) * sx * k, (y1 - y0) * sy * k};
  // The sum of the farthest x and y distances is never less than the distance to the farthest
  // corner, so the test holds at any rotation.
  float reach = std::max(std::fabs(x0), std::fabs(x1)) * sx * k +
                std::max(std::fabs(y0), std::fabs(y1)) * sy * k;
  if (Offscreen(X, Y, reach)) return;

  float degrees = -angle * 180 / kPi;  // the target's y points down: clockwise is positive
  // The pivot is passed relative to `dst`, so the rotation turns about it and not about the
  // centre.
  Blit(*t, s.image, dst, sr.color, mirror, degrees, {X - dst.x, Y - dst.y}, true);
  ++stats.quads;
}

void Renderer::Impl::DrawParticles(const ParticleSystem& ps) {
  SDL_Texture* tex;
  bool opaque = false;
  uint64_t serial = 1;  // the dot
  float aspect = 1;     // height over width
  if (SpriteTexture* t = TextureFor(ps.sprite)) {
    tex = TextureOf(*t);
    opaque = t->opaque;
    serial = t->serial;
    aspect = static_cast<float>(ps.sprite->Height()) / ps.sprite->Width();
  } else {
    tex = Dot();
  }
  if (!tex) return;
  const ParticleSystem::Def& def = ps.def;
  // Particles that aren't in world space follow the transform's position only, not its rotation or
  // scale.
  Vec3 origin = def.worldSpace ? Vec3{} : ps.GetTransform().Position();
  for (const ParticleSystem::Particle& pt : ps.Particles()) {
    // Without a positive life a particle counts as fully aged, so fading hides it.
    float f = pt.life > 0 ? std::clamp(pt.age / pt.life, 0.0f, 1.0f) : 1;
    // With `endSizeFactor` 0.5, a particle halfway through its life has 0.75 of its size.
    float size = pt.size * (1 + (def.endSizeFactor - 1) * f) * k;
    Color c = pt.color;
    if (def.fade) c.a *= 1 - f;
    if (size <= 0 || c.a <= 0) continue;
    Vec3 w = origin + pt.pos;
    float X = kW * 0.5f + (w.x - cam.x) * k, Y = kH * 0.5f - (w.y - cam.y) * k;
    if (Offscreen(X, Y, size * std::max(1.0f, aspect))) continue;
    SDL_FRect dst{X - size * 0.5f, Y - size * aspect * 0.5f, size, size * aspect};
    ++stats.quads;
    // Texture serial, rect and colour all enter the digest, so a change in any of them changes the
    // value.
    if (Op(Outward(dst), Digest().Add(serial).Add(dst).Add(ColorKey(c)).Value(), false)) continue;
    Tint(tex, c, opaque);
    Paint([&](const SDL_Rect&) { SDL_RenderCopyF(r, tex, nullptr, &dst); });
  }
}

}  // namespace tw
