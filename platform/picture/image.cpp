/*
 * Builds an image only after checking its size and depth. Each row is rounded up to a multiple of
 * 16 bytes, and the buffer is refused if stride times height would pass the largest ptrdiff_t. The
 * buffer comes filled with the mask colour of its depth, and a failure sets EINVAL or ENOMEM and
 * returns no image.
 */
#include "platform/picture/image.h"

#include <cerrno>
#include <limits>

#include "platform/error.h"

namespace kv {

std::optional<Image> Image::create(int width, int height, int depth) {
  if (width <= 0 || height <= 0 || (depth != 16 && depth != 32)) {
    set_error(EINVAL);
    return std::nullopt;
  }
  const int bytes_per_pixel = depth / 8;
  // 45 pixels of 2 bytes are 90 bytes, rounded up to 96; 7 pixels of 4 bytes are 28, rounded up to
  // 32.
  const std::size_t stride = (static_cast<std::size_t>(width) * bytes_per_pixel + 15) / 16 * 16;
  // Dividing instead of multiplying keeps the test itself from overflowing.
  if (stride > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / height) {
    set_error(ENOMEM);
    return std::nullopt;
  }
  const std::uint32_t fill = bytes_per_pixel == 2 ? mask_colour_16 : mask_colour_32;
  PixelBuffer pixels = allocate_pixels(stride * height, bytes_per_pixel, fill);
  if (!pixels) {
    set_error(ENOMEM);
    return std::nullopt;
  }
  return Image(width, height, bytes_per_pixel, static_cast<std::ptrdiff_t>(stride), std::move(pixels));
}

}  // namespace kv
