/*
 * Draws on the work page. Each call takes the display lock, checks for an open display of matching
 * depth, rounds and clips the position, and runs the pixel kernel. It then tells the PageSet which
 * rows changed, so presentation brings them to the screen.
 */
#include <cerrno>

#include "platform/display/display.h"
#include "platform/display/display_core.h"
#include "platform/error.h"
#include "platform/pixels/blit.h"
#include "platform/pixels/placement.h"
#include "platform/pixels/text.h"

namespace kv {
namespace {

// The work page with the lock held, or null (and the error set) when there is
// nothing to draw on at this depth.
PageSet* work_pages(DisplayCore& core, int bytes_per_pixel) {
  if (!core.open) {
    set_error(ENODEV);
    return nullptr;
  }
  // bytes_per_pixel 0 skips the depth check, as text has no source depth. A 2-byte image on a
  // 32-bit page gives 16 ≠ 32, which is EINVAL.
  if (bytes_per_pixel != 0 && bytes_per_pixel * 8 != core.pages->depth()) {
    set_error(EINVAL);
    return nullptr;
  }
  return core.pages.get();
}

template <typename Kernel>
bool copy_image(const Image& image, float x, float y, Kernel kernel) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  PageSet* pages = work_pages(core, image.bytes_per_pixel());
  if (!pages) return false;
  const PixelView page = pages->work_page();
  const PixelView source = image.view();
  const auto where = pixels::place(page, source, pixels::round_position(x),
                                   pixels::round_position(y));
  // Fully clipped away counts as success with nothing drawn.
  if (where.empty()) return true;
  // The rows are marked from the placement's first row, with what the kernel returned.
  pages->drew(where.dst_y, kernel(page, source, where));
  return true;
}

}  // namespace

bool blend_copy(const Image& image, float x, float y, int weight) {
  return copy_image(image, x, y, [weight](auto& page, auto& source, auto& where) {
    return pixels::blend_copy(page, source, where, weight);
  });
}

bool keyed_copy(const Image& image, float x, float y) {
  return copy_image(image, x, y, [](auto& page, auto& source, auto& where) {
    return pixels::keyed_copy(page, source, where);
  });
}

bool draw_text(float x, float y, std::string_view text, std::uint32_t colour) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  PageSet* pages = work_pages(core, 0);
  if (!pages) return false;
  const int left = pixels::round_position(x);
  const int top = pixels::round_position(y);
  // The text's rows are marked from its rounded top, the same way.
  pages->drew(top, pixels::draw_text(pages->work_page(), left, top, text, colour));
  return true;
}

}  // namespace kv
