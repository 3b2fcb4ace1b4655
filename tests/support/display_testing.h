#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/display/linux/sdl_presenter.h"
#include "tests/support/memory_backend.h"

// Test access to the display layer: displays opened with their presentation
// passes recorded, a display without a window that presents into memory, and a
// look inside.
namespace kv::testing {

// Opens the display at depth 16 or 32 on the memory back end; 0 or 1 like open_display.
int open_memory_display(int depth);
// Opens a window or full screen as open_display does, trying only `methods` in their order.
int open_window_display(int depth, bool full_screen,
                        std::span<const PresentMethod> methods = present_methods);

// The current selection as visible × 256 + work, or -1 without a display.
int current_selection();
// A copy of one page's pixels, row after row; empty without a display.
std::vector<std::uint8_t> page_pixels(int page);
// Returns once `count` more presentation passes have run (displays opened here only).
void wait_for_passes(int count);
// Start times of the latest presentation passes, and the times their
// presents ended, in clock seconds.
std::vector<double> pass_starts();
std::vector<double> present_ends();

// What the memory back end last presented, 800 × 600 as 0xAARRGGBB, and how
// many rows it has converted since opening.
std::vector<std::uint32_t> memory_screen();
long presented_rows();
void feed_memory_window(const MemoryWindow& window);
void feed_memory_close_request();
PointerEffect memory_pointer_effect();

// What the window queued for the program: key codes and close notices.
std::optional<int> pop_window_key();
int queued_close_notices();

}  // namespace kv::testing
