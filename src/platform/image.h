// Pictures: RGBA images painted when first needed, and sprites that show them.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tw {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The pixels of a sprite, painted the first time they are asked for: the size
// is known before. Copies share one picture. Asking is safe from any thread;
// the reference returned lasts until Drop(), called on the drawing thread for
// pictures nothing holds: by the owner of the art between frames, or by a
// renderer that draws the picture from copies of its own.
class Picture {
 public:
  using Painting = std::function<Image()>;
  Picture() = default;
  explicit Picture(Image image);                   // painted already
  Picture(int width, int height, Painting paint);  // painted on first use

  explicit operator bool() const { return state_ != nullptr; }
  int Width() const { return state_ ? state_->width : 0; }
  int Height() const { return state_ ? state_->height : 0; }
  const Image& operator*() const { return Pixels(); }
  const Image* operator->() const { return &Pixels(); }
  const Image& Pixels() const;
  bool Painted() const { return state_ && state_->ready.load(std::memory_order_acquire); }
  size_t ResidentBytes() const;  // 0 until painted
  // Frees the pixels when they can be painted again; the next use repaints them.
  void Drop() const;

 private:
  struct State {
    int width = 0, height = 0;
    Painting paint;
    std::mutex mutex;
    std::unique_ptr<const Image> pixels;
    std::atomic<const Image*> ready{nullptr};
  };
  std::shared_ptr<State> state_;
};

// A sprite is a picture with its size in world units (pixelsPerUnit) and a
// pivot; shared and immutable once made. `id` lets backends cache textures.
struct Sprite {
  std::string name;
  Picture image;
  float pixelsPerUnit = 100;
  // The point the object's position stands for, as a fraction of the picture
  // from the left and the bottom; outside 0..1 when it lies off the picture.
  float pivotX = 0.5f, pivotY = 0.5f;
  uint32_t id = 0;

  // Sizes need no pixels.
  int Width() const { return image.Width(); }
  int Height() const { return image.Height(); }
  float WidthUnits() const { return static_cast<float>(image.Width()) / pixelsPerUnit; }
  float HeightUnits() const { return static_cast<float>(image.Height()) / pixelsPerUnit; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Makes a sprite with a fresh id.
SpriteRef MakeSprite(std::string name, Image image, float pixelsPerUnit = 100, float pivotX = 0.5f,
                     float pivotY = 0.5f);
SpriteRef MakeSprite(std::string name, Picture picture, float pixelsPerUnit = 100,
                     float pivotX = 0.5f, float pivotY = 0.5f);

// Writes an image as PNG; false with `error` set to why on failure (the
// system's reason when the file cannot be written; see platform/files.h).
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace tw
