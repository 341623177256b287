/*
 * Holds pictures whose pixels may be painted late, makes sprites from them and writes images as
 * PNG. Copies of a picture share one state, where `pixels` owns the image and `ready` is the
 * atomic pointer that readers try first. The mutex is taken only to paint or to drop, so reading a
 * painted picture costs one atomic load.
 */
#include "platform/image.h"

#include <png.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/core.h"
#include "platform/files.h"

namespace tw {

Picture::Picture(Image image) : state_(std::make_shared<State>()) {
  state_->width = image.width;
  state_->height = image.height;
  state_->pixels = std::make_unique<const Image>(std::move(image));
  // Release pairs with the acquire loads: a thread that sees the pointer also sees the finished
  // image.
  state_->ready.store(state_->pixels.get(), std::memory_order_release);
}

Picture::Picture(int width, int height, Painting paint) : state_(std::make_shared<State>()) {
  state_->width = width;
  state_->height = height;
  state_->paint = std::move(paint);
}

// An empty picture yields a shared 0 x 0 image, so callers need no null test.
const Image& Picture::Pixels() const {
  static const Image kNone;
  if (!state_) return kNone;
  if (const Image* ready = state_->ready.load(std::memory_order_acquire)) return *ready;
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Tested again under the lock, since another thread may have painted while this one waited. The
  // painting runs with the mutex held, so it must not ask for this same picture's pixels.
  if (!state_->pixels) {
    auto painted = std::make_unique<const Image>(state_->paint());
    if (painted->width != state_->width || painted->height != state_->height) {
      // The size was promised before the pixels: a mismatch is a bug in the art.
      Fatal(("picture painted at " + std::to_string(painted->width) + "x" +
             std::to_string(painted->height) + ", promised " + std::to_string(state_->width) + "x" +
             std::to_string(state_->height))
                .c_str());
    }
    state_->pixels = std::move(painted);
    state_->ready.store(state_->pixels.get(), std::memory_order_release);
  }
  return *state_->pixels;
}

size_t Picture::ResidentBytes() const {
  const Image* ready = state_ ? state_->ready.load(std::memory_order_acquire) : nullptr;
  // Counts the capacity the vector holds, which can exceed width * height * 4.
  return ready ? ready->rgba.capacity() : 0;
}

void Picture::Drop() const {
  // A picture built from a finished image has no painting to bring it back, so it keeps its
  // pixels.
  if (!state_ || !state_->paint) return;
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Unpublished before being freed, so that a later reader takes the lock and repaints instead of
  // following a dead pointer.
  state_->ready.store(nullptr, std::memory_order_release);
  state_->pixels.reset();
}

SpriteRef MakeSprite(std::string name, Image image, float pixelsPerUnit, float pivotX,
                     float pivotY) {
  return MakeSprite(std::move(name), Picture(std::move(image)), pixelsPerUnit, pivotX, pivotY);
}

SpriteRef MakeSprite(std::string name, Picture picture, float pixelsPerUnit, float pivotX,
                     float pivotY) {
  // Ids start at 1, which leaves 0 to a Sprite that did not come from here; the atomic counter
  // keeps them distinct across threads.
  static std::atomic<uint32_t> next{1};
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->image = std::move(picture);
  s->pixelsPerUnit = pixelsPerUnit;
  s->pivotX = pivotX;
  s->pivotY = pivotY;
  s->id = next++;
  return s;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (image.width <= 0 || image.height <= 0) return fail("empty image");
  std::FILE* f = std::fopen(path.c_str(), "wbe");
  if (!f) return fail(ErrorText(errno));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Cleared so that an error left by earlier calls is not reported as this one's. With no handlers
  // given, libpng reports errors by jumping back to the setjmp below.
  errno = 0;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    // libpng gives up when a write fails; errno says why.
    const int err = errno;
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return fail(err ? ErrorText(err) : "cannot encode PNG");
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screenshots are written while a run waits: one cheap filter and the
  // fastest deflate (files about a fifth larger, written in half the time).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) png_write_row(png, const_cast<png_bytep>(image.At(0, y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Bytes still in the stdio buffer may fail only now. The file is closed either way, and the
  // first error is the one reported.
  int err = std::fflush(f) == 0 ? 0 : errno;
  if (std::fclose(f) != 0 && err == 0) err = errno;
  return err == 0 ? true : fail(ErrorText(err));
}

}  // namespace tw
