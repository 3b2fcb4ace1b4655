#pragma once

#include "platform/pixel_view.h"

// Where an image lands on a page: pure functions, no locks, no display.
namespace kv::pixels {

// A drawing position: nearest integer, halves away from zero. Values far off
// the page (and NaN) come back as a position no image can reach the page from.
int round_position(float value);

// The part of an image placed with its top-left pixel at (x, y) that lies on
// the page: `width` × `height` pixels from image (src_x, src_y) to page
// (dst_x, dst_y). Empty when the image lies wholly outside the page or its
// depth differs from the page's.
struct Placement {
  int src_x = 0, src_y = 0;
  int dst_x = 0, dst_y = 0;
  int width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};
Placement place(const PixelView& page, const PixelView& image, int x, int y);

}  // namespace kv::pixels
