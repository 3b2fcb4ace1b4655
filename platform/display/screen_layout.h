#pragma once

#include <array>
#include <optional>
#include <vector>

namespace kv {

// Where the window's outer top-left corner goes on a screen of the given size:
// centred, halving toward minus infinity, never clamped.
int centred_origin(int screen_size, int window_size);

struct ModeRequest {
  int width, height, depth;
};
// The full-screen mode requests in the order they are made: 800 × 600, then
// 800 × 768, then 800 × 1024, each at the page's depth and then the paired one.
std::vector<ModeRequest> full_screen_ladder(int depth);

struct ModeSize {
  int width, height;
};
// For each request of the ladder in turn that an available mode meets, that
// mode's index. Requests are met by size: an X server cannot change its depth,
// so every request is met at the desktop's, and the paired depth asks again.
std::vector<int> modes_to_try(const std::vector<ModeRequest>& ladder,
                              const std::vector<ModeSize>& available);

// Where the page shows on a screen (a window's or full screen's surface) of
// the given size. No larger than one page in either direction, or where it
// may not be scaled, it shows at its own size, centred, the rest black: the
// taller full-screen modes. Larger in both, as when a compositor sizes a
// full-screen window to its output whatever mode the program asked for, it is
// scaled up to fill the screen with its 4:3 aspect kept, centred, black bars
// on the other two sides.
struct PagePlacement {
  int x = 0, y = 0;
  int width = 0, height = 0;
  bool scaled() const;
};
PagePlacement place_page(int screen_width, int screen_height, bool may_scale);

// The page pixel under a screen point, or nothing over the black around the page.
std::optional<std::array<int, 2>> page_point(const PagePlacement& placement, int x, int y);
// The screen point at the centre of a page pixel.
std::array<int, 2> screen_point(const PagePlacement& placement, int x, int y);

}  // namespace kv
