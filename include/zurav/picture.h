// The picture handed out by DB_GetDesignThumbnailDBX: a counted object that
// holds a decoded image. It starts with one reference, which the receiver
// owns; the picture is destroyed when the last reference is released.
#pragma once

#include <cstdint>

#include "zurav/api.h"

class IPicture {
 public:
  // Take and give back a reference; each answers the count after the call.
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;

  // The size in pixels (both at least 1).
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // Width() * Height() pixels of four bytes each (red, green, blue, alpha),
  // row by row from the top; valid while a reference is held.
  virtual const unsigned char* Pixels() const = 0;

 protected:
  virtual ~IPicture() = default;
};
