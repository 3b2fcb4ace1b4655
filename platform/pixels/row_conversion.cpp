/*
 * Holds per-row conversions between page and screen pixel formats. convert_rows picks one of the
 * four row functions from the pair of depths and applies it to each row in the range.
 */
#include "platform/pixels/row_conversion.h"

#include <cstring>

#include "platform/pixel_view.h"
#include "platform/pixels/kernels.h"

namespace kv {

void widen_565_row(const std::uint16_t* page, std::uint32_t* screen, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = page[i];
    // Red bits 11–15 move to 19–23, green bits 5–10 to 10–15, and blue bits 0–4 to 3–7; the top
    // byte is set to 0xFF. For example, 0xFFFF becomes 0xFFF8FCF8.
    screen[i] = 0xFF000000u | (p & 0xF800u) << 8 | (p & 0x07E0u) << 5 | (p & 0x001Fu) << 3;
  }
}

void copy_8888_row(const std::uint32_t* page, std::uint32_t* screen, int count) {
  std::memcpy(screen, page, static_cast<std::size_t>(count) * 4);
}

void copy_565_row(const std::uint16_t* page, std::uint16_t* screen, int count) {
  std::memcpy(screen, page, static_cast<std::size_t>(count) * 2);
}

void narrow_8888_row(const std::uint32_t* page, std::uint16_t* screen, int count) {
  for (int i = 0; i < count; ++i) screen[i] = colour_to_16(page[i]);
}

void convert_rows(const PixelView& page, int first, int count, std::uint8_t* screen,
                  std::ptrdiff_t pitch, int screen_bytes_per_pixel) {
  // Fetched once before the loop; widening is the only conversion that goes through the dispatched
  // kernels.
  const auto widen = pixels::active_kernels().widen_565;
  // The screen pointer advances by pitch after each row. With a count of 1, as refresh_row passes,
  // the pitch is never used.
  for (int row = first; row < first + count; ++row, screen += pitch) {
    const std::uint8_t* from = page.row(row);
    // Any screen depth other than 4 is handled as 2 bytes, and any page depth other than 2 as 4.
    if (screen_bytes_per_pixel == 4) {
      auto* out = reinterpret_cast<std::uint32_t*>(screen);
      if (page.bytes_per_pixel == 2)
        widen(reinterpret_cast<const std::uint16_t*>(from), out, page.width);
      else
        copy_8888_row(reinterpret_cast<const std::uint32_t*>(from), out, page.width);
    } else {
      auto* out = reinterpret_cast<std::uint16_t*>(screen);
      if (page.bytes_per_pixel == 2)
        copy_565_row(reinterpret_cast<const std::uint16_t*>(from), out, page.width);
      else
        narrow_8888_row(reinterpret_cast<const std::uint32_t*>(from), out, page.width);
    }
  }
}

}  // namespace kv
