// The library's picture: a counted IPicture holding the pixels of an image
// decoded from BMP, JPEG or PNG bytes.
#pragma once

#include <cstddef>

#include "zurav/picture.h"

namespace zurav::frame {

// A new picture with one reference, or null when the bytes are not an image
// of a known kind (or there are none, or memory runs out).
IPicture* decode_picture(const unsigned char* bytes, std::size_t count) noexcept;

// Pictures alive now, so that tests can see every one released.
long live_pictures();

}  // namespace zurav::frame
