#pragma once

#include <cstdlib>
#include <cstring>

#include "platform/picture/image.h"

namespace kv {

// Aborts unless every row's padding still holds the mask colour: the
// sanitizers only see writes past the allocation, not writes into a row's
// padding.
inline void check_padding(const Image& image) {
  const int pixel = image.bytes_per_pixel();
  for (int y = 0; y < image.height(); ++y) {
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(image.width()) * pixel; at < image.stride(); at += pixel) {
      const bool mask = pixel == 2 ? std::memcmp(image.row(y) + at, &mask_colour_16, 2) == 0
                                   : std::memcmp(image.row(y) + at, &mask_colour_32, 4) == 0;
      if (!mask) std::abort();
    }
  }
}

}  // namespace kv
