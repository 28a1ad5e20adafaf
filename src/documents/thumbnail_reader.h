// The thumbnail answer of a document object (IDesign.Thumbnails, and the
// placed design's of a layout): an array of IThumbnail objects, of which the
// first one is handed to the caller.
#pragma once

#include <cstdint>

#include "zurav/automation.h"

namespace zurav::documents {

// Reads the first element of the array `thumbnails` holds: when it is an
// object, `*type` receives its Type and, when its Data holds n > 0 bytes,
// `*bytes` a new array of them (new[]; the caller releases it with delete[])
// and `*count` = n. Anything else leaves the outputs as they were. Only the
// first thumbnail is read.
void read_first_thumbnail(const VARIANT& thumbnails, int32_t* count, unsigned char** bytes,
                          int16_t* type);

}  // namespace zurav::documents
