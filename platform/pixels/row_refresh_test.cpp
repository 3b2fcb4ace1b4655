/*
 * Runs refresh_row at all four page and screen depth pairs. It must not write when the screen row
 * already holds the converted page row, must rewrite after a single bit is flipped, and must
 * rewrite fully when a different page row is refreshed over it. The expected screen row always
 * comes from convert_rows, so refresh_row is held to match it.
 */
#include "platform/pixels/row_refresh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pixels/row_conversion.h"

namespace kv {
namespace {

// One row of a page at each depth, and a screen row at each depth showing it.
TEST(RowRefresh, WritesAScreenRowOnlyWhereItDiffersFromThePageRow) {
  for (const int page_bytes : {2, 4}) {
    for (const int screen_bytes : {2, 4}) {
      SCOPED_TRACE(std::to_string(page_bytes) + " to " + std::to_string(screen_bytes));
      std::vector<std::uint8_t> pixels(800 * 4 * 2);
      // A byte pattern that varies, so that rows 0 and 1 convert to different screen rows.
      for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 37 + 11);
      const PixelView page{pixels.data(), 800 * page_bytes, 800, 2, page_bytes};
      std::vector<std::uint8_t> shown(800 * std::size_t(screen_bytes));
      convert_rows(page, 1, 1, shown.data(), 0, screen_bytes);

      auto screen = shown;
      EXPECT_FALSE(refresh_row(page, 1, screen.data(), screen_bytes));
      EXPECT_EQ(screen, shown);

      // Flips one bit of the last pixel's first byte, so the only difference sits at the far end
      // of the row.
      screen[799 * screen_bytes] ^= 0x08;
      EXPECT_TRUE(refresh_row(page, 1, screen.data(), screen_bytes));
      EXPECT_EQ(screen, shown);

      // Page row 0 refreshed over a screen that shows row 1.
      EXPECT_TRUE(refresh_row(page, 0, screen.data(), screen_bytes));
      convert_rows(page, 0, 1, shown.data(), 0, screen_bytes);
      EXPECT_EQ(screen, shown);
    }
  }
}

}  // namespace
}  // namespace kv
