/*
 * Allocates 64-byte-aligned pixel memory filled with one 16- or 32-bit value, null rather than an
 * exception on failure.
 */
#include "platform/pixel_buffer.h"

#include <algorithm>

namespace kv {

PixelBuffer allocate_pixels(std::size_t bytes, int bytes_per_pixel, std::uint32_t fill) {
  constexpr auto alignment = static_cast<std::size_t>(pixel_alignment);
  // Whole 64-byte blocks: 100 bytes become 128, and the fill covers them all.
  const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
  PixelBuffer pixels(static_cast<std::uint8_t*>(::operator new[](rounded, pixel_alignment, std::nothrow)));
  if (!pixels) return pixels;
  if (bytes_per_pixel == 2) {
    auto* words = reinterpret_cast<std::uint16_t*>(pixels.get());
    std::fill_n(words, rounded / 2, static_cast<std::uint16_t>(fill));
  } else {
    auto* words = reinterpret_cast<std::uint32_t*>(pixels.get());
    std::fill_n(words, rounded / 4, fill);
  }
  return pixels;
}

}  // namespace kv
