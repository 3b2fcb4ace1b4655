#pragma once

#include <cstdint>

#include "platform/pixel_view.h"

namespace kv {

// Converts page row `row` into `screen` (a screen row of 4- or 2-byte pixels,
// see convert_rows) unless it holds that row already; true when it wrote.
// Presenting only what changed keeps a page switch between two equal pages
// from costing the window system anything.
bool refresh_row(const PixelView& page, int row, std::uint8_t* screen, int screen_bytes_per_pixel);

}  // namespace kv
