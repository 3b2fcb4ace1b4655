/*
 * Places the window and the page on a screen and picks which full-screen modes to try. It also
 * converts points between screen and page coordinates using the same placement.
 */
#include "platform/display/screen_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/display/page_set.h"

namespace kv {

int centred_origin(int screen_size, int window_size) {
  const int twice = screen_size - window_size;
  // Halves toward minus infinity: 639 − 800 = −161 gives −(162 / 2) = −81, not −80.
  return twice >= 0 ? twice / 2 : -((-twice + 1) / 2);
}

std::vector<ModeRequest> full_screen_ladder(int depth) {
  // Each request is made at the page's depth and then at its paired depth: 15 for 16, and 24
  // otherwise.
  const int paired = depth == 16 ? 15 : 24;
  std::vector<ModeRequest> ladder;
  for (int height : {600, 768, 1024}) {
    ladder.push_back({page_width, height, depth});
    ladder.push_back({page_width, height, paired});
  }
  return ladder;
}

std::vector<int> modes_to_try(const std::vector<ModeRequest>& ladder,
                              const std::vector<ModeSize>& available) {
  std::vector<int> tries;
  for (const ModeRequest& request : ladder) {
    const auto met = std::find_if(available.begin(), available.end(), [&](const ModeSize& mode) {
      return mode.width == request.width && mode.height == request.height;
    });
    // A match is found by size alone, so both depths of one request yield the same mode index,
    // which is tried twice.
    if (met != available.end()) tries.push_back(static_cast<int>(met - available.begin()));
  }
  return tries;
}

bool PagePlacement::scaled() const { return width != page_width || height != page_height; }

PagePlacement place_page(int screen_width, int screen_height, bool may_scale) {
  // Without scaling the page is centred, with the origin clamped at 0. A 640 × 480 screen
  // therefore shows the page's top-left corner.
  if (!may_scale || screen_width <= page_width || screen_height <= page_height)
    return {std::max(centred_origin(screen_width, page_width), 0),
            std::max(centred_origin(screen_height, page_height), 0), page_width, page_height};
  // Whichever side limits the scale is filled; the other is centred.
  if (std::int64_t{screen_width} * page_height <= std::int64_t{screen_height} * page_width) {
    const int height = static_cast<int>(std::int64_t{screen_width} * page_height / page_width);
    return {0, centred_origin(screen_height, height), screen_width, height};
  }
  // For 1920 × 1080, the width is 1080 × 800 / 600 = 1440, centred at x 240.
  const int width = static_cast<int>(std::int64_t{screen_height} * page_width / page_height);
  return {centred_origin(screen_width, width), 0, width, screen_height};
}

std::optional<std::array<int, 2>> page_point(const PagePlacement& placement, int x, int y) {
  const int across = x - placement.x, down = y - placement.y;
  if (across < 0 || down < 0 || across >= placement.width || down >= placement.height) return std::nullopt;
  // Truncating division maps each screen offset to the page pixel that covers it.
  return std::array{static_cast<int>(std::int64_t{across} * page_width / placement.width),
                    static_cast<int>(std::int64_t{down} * page_height / placement.height)};
}

std::array<int, 2> screen_point(const PagePlacement& placement, int x, int y) {
  // Maps the pixel centre (2x + 1) / 2 with integers. At width 1440, x 0 gives 1440 / 1600 = 0 and
  // x 1 gives 4320 / 1600 = 2.
  return {placement.x + static_cast<int>((2 * std::int64_t{x} + 1) * placement.width / (2 * page_width)),
          placement.y + static_cast<int>((2 * std::int64_t{y} + 1) * placement.height / (2 * page_height))};
}

}  // namespace kv
