/*
 * Draws text in the 8 × 8 font onto a page of 2- or 4-byte pixels. draw_text walks each byte's
 * glyph rows and bits, calling put for each set bit. put clips the pixel to the page and writes
 * only when the bytes differ, and draw_text gathers those results per glyph row into a
 * ChangedRows.
 */
#include "platform/pixels/text.h"

#include <cstring>

#include "platform/pixels/font.h"

namespace kv::pixels {
namespace {

// True when the pixel took a new value.
bool put(const PixelView& page, long long x, long long y, std::uint32_t colour_32, std::uint16_t colour_16) {
  // The coordinates come in as long long, so pen + column and y + row near the int limits cannot
  // overflow; any pixel off the page reports no change.
  if (x < 0 || y < 0 || x >= page.width || y >= page.height) return false;
  std::uint8_t* at = page.row(static_cast<int>(y)) + x * page.bytes_per_pixel;
  // The colour is compared and copied as the integer's own bytes, the same way the page stores a
  // pixel of that width.
  const void* colour = page.bytes_per_pixel == 2 ? static_cast<const void*>(&colour_16) : &colour_32;
  const auto bytes = static_cast<std::size_t>(page.bytes_per_pixel);
  if (std::memcmp(at, colour, bytes) == 0) return false;
  std::memcpy(at, colour, bytes);
  return true;
}

}  // namespace

ChangedRows draw_text(const PixelView& page, int x, int y, std::string_view text, std::uint32_t colour) {
  const std::uint16_t colour_16 = colour_to_16(colour);
  bool changed[8] = {};
  long long pen = x;
  for (const unsigned char c : text) {
    // Stops once the pen has passed the right edge. Characters that start left of the page are
    // still walked, and put clips their pixels.
    if (pen >= page.width) break;
    for (int row = 0; row < 8; ++row) {
      const unsigned bits = font_8x8[c][row];
      for (int column = 0; column < 8; ++column) {
        if (bits & (0x80u >> column))
          changed[row] |= put(page, pen + column, static_cast<long long>(y) + row, colour, colour_16);
      }
    }
    pen += 8;
  }
  ChangedRows rows(8);
  for (int row = 0; row < 8; ++row)
    if (changed[row]) rows.set(row);
  return rows;
}

}  // namespace kv::pixels
