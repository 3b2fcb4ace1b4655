/*
 * Computes the 0xRRGGBB pixels the menu screen should show. settled_screen builds each pixel in
 * priority order: the title glyphs from the 8 × 8 font first, then the cursor image, and then the
 * menu picture faded one step below full strength. 16-bit pictures are read as 5-6-5 fields and
 * widened by shifting.
 */
#include "tests/support/menu_pixels.h"

#include <string_view>

#include "platform/pixels/font.h"

namespace kv::expected {
namespace {

constexpr std::string_view title = "Kestovaria";

std::uint32_t widened(std::uint16_t p) {
  // Low bits are left zero, so 0xFFFF widens to 0xF8FCF8, not 0xFFFFFF.
  return std::uint32_t((p >> 11) * 8) << 16 | std::uint32_t((p >> 5 & 63) * 4) << 8 | std::uint32_t((p & 31) * 8);
}

bool glyph_set(int x, int y) {
  if (x < 0 || y < 0 || y >= 8 || x >= int(title.size()) * 8) return false;
  // x / 8 picks the character and x % 8 the column; bit 7 of each font row byte is the leftmost
  // column.
  return pixels::font_8x8[static_cast<unsigned char>(title[x / 8])][y] & (0x80 >> (x % 8));
}

}  // namespace

std::uint32_t settled(const Image& picture, int x, int y) {
  // Lowers a field by one, clamped at 0; at 16 bits a red field of 31 becomes 30 and then 240.
  const auto below = [](int field) { return field > 0 ? field - 1 : 0; };
  if (picture.bytes_per_pixel() == 2) {
    const std::uint16_t p = reinterpret_cast<const std::uint16_t*>(picture.row(y))[x];
    return std::uint32_t(below(p >> 11) * 8) << 16 | std::uint32_t(below(p >> 5 & 63) * 4) << 8 |
           std::uint32_t(below(p & 31) * 8);
  }
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(picture.row(y))[x];
  return std::uint32_t(below(p >> 16 & 0xFF)) << 16 | std::uint32_t(below(p >> 8 & 0xFF)) << 8 |
         std::uint32_t(below(p & 0xFF));
}

std::optional<std::uint32_t> shown(const Image& image, int x, int y) {
  if (image.bytes_per_pixel() == 2) {
    const std::uint16_t p = reinterpret_cast<const std::uint16_t*>(image.row(y))[x];
    if (p == mask_colour_16) return std::nullopt;
    return widened(p);
  }
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(image.row(y))[x];
  if (is_mask_32(p)) return std::nullopt;
  // Alpha is dropped so the result compares as 0xRRGGBB.
  return p & 0xFFFFFF;
}

std::optional<std::uint32_t> title_pixel(int x, int y, int depth) {
  // The glyph drawn at (11, 11) is green, and at 16 bits full green widens to 63 × 4 = 0xFC. A
  // copy one pixel up and left gives the black edge wherever the green does not cover it.
  if (glyph_set(x - 11, y - 11)) return depth == 16 ? 0x00FC00 : 0x00FF00;
  if (glyph_set(x - 10, y - 10)) return 0x000000;
  return std::nullopt;
}

std::vector<std::uint32_t> settled_screen(const Image& menu, const Image& cursor, int left, int top) {
  const int depth = menu.bytes_per_pixel() * 8;
  std::vector<std::uint32_t> screen(std::size_t{width} * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::optional<std::uint32_t> pixel = title_pixel(x, y, depth);
      const int cx = x - left, cy = y - top;
      // The cursor shows only outside the title and within its bounds; a mask pixel falls through
      // to the menu.
      if (!pixel && cx >= 0 && cy >= 0 && cx < cursor.width() && cy < cursor.height())
        pixel = shown(cursor, cx, cy);
      screen[std::size_t(y) * width + x] = pixel ? *pixel : settled(menu, x, y);
    }
  return screen;
}

}  // namespace kv::expected
