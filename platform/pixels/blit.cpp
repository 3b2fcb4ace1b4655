/*
 * Wraps the row kernels for callers holding views: a placement becomes a Blit of start pointers
 * and strides, and the page's bytes per pixel pick the 16- or 32-bit routine from the processor's
 * fastest table. An empty placement returns an empty ChangedRows.
 */
#include "platform/pixels/blit.h"

#include <algorithm>

#include "platform/pixels/kernels.h"

namespace kv::pixels {
namespace {

Blit rows_of(const PixelView& page, const PixelView& image, const Placement& where) {
  // The image's column offset also uses the page's bytes per pixel, so both views must share one
  // pixel depth.
  const int bpp = page.bytes_per_pixel;
  return {page.row(where.dst_y) + where.dst_x * bpp,
          page.stride,
          image.row(where.src_y) + where.src_x * bpp,
          image.stride,
          where.width,
          where.height};
}

}  // namespace

ChangedRows blend_copy(const PixelView& page, const PixelView& image, const Placement& where, int weight) {
  if (where.empty()) return ChangedRows();
  const auto blend = page.bytes_per_pixel == 2 ? blend_16 : blend_32;
  return blend(active_kernels(), rows_of(page, image, where), std::clamp(weight, 0, 255));
}

ChangedRows keyed_copy(const PixelView& page, const PixelView& image, const Placement& where) {
  if (where.empty()) return ChangedRows();
  const Kernels& k = active_kernels();
  return (page.bytes_per_pixel == 2 ? k.keyed_16 : k.keyed_32)(rows_of(page, image, where));
}

}  // namespace kv::pixels
