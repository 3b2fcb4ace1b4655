#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace kv {

inline constexpr std::align_val_t pixel_alignment{64};

struct FreePixels {
  void operator()(std::uint8_t* pixels) const { ::operator delete[](pixels, pixel_alignment); }
};
// The memory of a page or an image.
using PixelBuffer = std::unique_ptr<std::uint8_t[], FreePixels>;

// `bytes` of pixel memory, every pixel of `bytes_per_pixel` (2 or 4) set to
// `fill`; null when the memory cannot be had. Aligned to 64 bytes, so that rows
// of aligned strides suit vectors of every width the pixel kernels use.
PixelBuffer allocate_pixels(std::size_t bytes, int bytes_per_pixel, std::uint32_t fill);

}  // namespace kv
