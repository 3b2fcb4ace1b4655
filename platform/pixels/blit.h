#pragma once

#include "platform/pixel_view.h"
#include "platform/pixels/changed_rows.h"
#include "platform/pixels/placement.h"

// The image copies as pure functions over memory: no locks, no display.
namespace kv::pixels {

// Both take a placement made by place() for these two views, and return the
// rows, counted from the placement's first, in which any page pixel took a new value. Mask-colour image pixels leave the page
// alone. Weight is 0 to 255 (values outside are clamped); weight 0 draws nothing.
ChangedRows blend_copy(const PixelView& page, const PixelView& image, const Placement& where, int weight);
ChangedRows keyed_copy(const PixelView& page, const PixelView& image, const Placement& where);

}  // namespace kv::pixels
