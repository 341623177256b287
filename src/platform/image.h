// Pictures: RGBA images painted at start-up, and sprites that show a part of one.
#pragma once
#include <cstdint>
#include <memory>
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

// A sprite is a picture with its size in world units (pixelsPerUnit) and a
// pivot; shared and immutable once made. `id` lets backends cache textures.
struct Sprite {
  std::string name;
  std::shared_ptr<const Image> image;
  float pixelsPerUnit = 100;
  // The point the object's position stands for, as a fraction of the picture
  // from the left and the bottom; outside 0..1 when it lies off the picture.
  float pivotX = 0.5f, pivotY = 0.5f;
  uint32_t id = 0;

  float WidthUnits() const { return image ? image->width / pixelsPerUnit : 0; }
  float HeightUnits() const { return image ? image->height / pixelsPerUnit : 0; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Makes a sprite with a fresh id.
SpriteRef MakeSprite(std::string name, Image image, float pixelsPerUnit = 100,
                     float pivotX = 0.5f, float pivotY = 0.5f);

// Writes an image as PNG; false with `error` set to why on failure (the
// system's reason when the file cannot be written; see platform/files.h).
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace tw
