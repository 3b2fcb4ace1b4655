#include "platform/pixels/row_refresh.h"

#include <cstring>

#include "platform/pixels/row_conversion.h"

namespace kv {

bool refresh_row(const PixelView& page, int row, std::uint8_t* screen, int screen_bytes_per_pixel) {
  const std::size_t bytes = static_cast<std::size_t>(page.width) * screen_bytes_per_pixel;
  // At the screen's own depth conversion is a copy: compare the page row itself.
  if (page.bytes_per_pixel == screen_bytes_per_pixel) {
    if (std::memcmp(page.row(row), screen, bytes) == 0) return false;
    std::memcpy(screen, page.row(row), bytes);
    return true;
  }
  // Pages are 800 pixels wide; a wider row is written without comparing.
  constexpr int row_capacity = 1024;
  if (page.width > row_capacity) {
    convert_rows(page, row, 1, screen, 0, screen_bytes_per_pixel);
    return true;
  }
  alignas(64) std::uint8_t converted[row_capacity * 4];
  convert_rows(page, row, 1, converted, 0, screen_bytes_per_pixel);
  if (std::memcmp(converted, screen, bytes) == 0) return false;
  std::memcpy(screen, converted, bytes);
  return true;
}

}  // namespace kv
