#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pixel_view.h"
#include "platform/pixels/changed_rows.h"

namespace kv::pixels {

// The string's bytes in the built-in 8 × 8 font, set pixels only, clipped to
// the page; the pen advances 8 pixels a character. The colour is 0xAARRGGBB,
// truncated to 5-6-5 on 16-bit pages. Returns which of the eight rows from y
// took new values.
ChangedRows draw_text(const PixelView& page, int x, int y, std::string_view text, std::uint32_t colour);

}  // namespace kv::pixels
