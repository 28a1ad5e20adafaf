/*
 * Turns image bytes in memory into a reference-counted picture. decode_picture checks the input,
 * has stb_image decode it and wraps the resulting pixel buffer in a Picture, which owns it from
 * then on. The last Release deletes the object, and its destructor gives the buffer back to
 * stb_image. A counter shared by all pictures goes up in the constructor and down in the
 * destructor, and live_pictures reads it.
 */
#include "documents/picture.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

// The one translation unit that holds the image decoders, kept to the kinds
// thumbnails come in and private to this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_FAILURE_STRINGS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace zurav::frame {

namespace {

std::atomic<long> g_live{0};

class Picture final : public IPicture {
 public:
  Picture(unsigned char* pixels, int32_t width, int32_t height)
      : pixels_(pixels), width_(width), height_(height) {
    g_live.fetch_add(1, std::memory_order_relaxed);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  unsigned long AddRef() override { return ++count_; }
  // The count is kept in a local because the object may be gone by the time the value is returned.
  unsigned long Release() override {
    const unsigned long left = --count_;
    if (left == 0) delete this;
    return left;
  }
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  const unsigned char* Pixels() const override { return pixels_; }

 private:
  // Private, so a picture cannot be put on the stack or deleted from outside; Release is the only
  // way to end it.
  ~Picture() override {
    stbi_image_free(pixels_);
    g_live.fetch_sub(1, std::memory_order_relaxed);
  }

  unsigned char* pixels_;
  int32_t width_;
  int32_t height_;
  // Starts at 1: the creator already holds a reference and must not call AddRef for it.
  std::atomic<unsigned long> count_{1};
};

}  // namespace

IPicture* decode_picture(const unsigned char* bytes, std::size_t count) noexcept {
  // The decoders take an int length.
  if (bytes == nullptr || count == 0 || count > static_cast<std::size_t>(INT_MAX)) return nullptr;
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 asks for four channels whatever the image has, so the buffer holds width * height
  // * 4 bytes; channels receives the image's own number and is not used.
  unsigned char* pixels =
      stbi_load_from_memory(bytes, static_cast<int>(count), &width, &height, &channels, 4);
  if (pixels == nullptr) return nullptr;
  if (width <= 0 || height <= 0) {
    stbi_image_free(pixels);
    return nullptr;
  }
  IPicture* picture = new (std::nothrow) Picture(pixels, width, height);
  // Without a Picture nobody owns the buffer, so it has to be freed here.
  if (picture == nullptr) stbi_image_free(pixels);
  return picture;
}

long live_pictures() { return g_live.load(std::memory_order_relaxed); }

}  // namespace zurav::frame
