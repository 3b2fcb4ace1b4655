#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace kv {

// The display's window in one of its two forms, or null on failure.

// The 800 × 600 window, shown, not resizable.
SDL_Window* create_framed_window(const std::string& caption);
// Puts its outer corner at the centre of the primary screen, once the window
// manager's frame is known, and raises it. Only after presentation has started:
// an SDL renderer may replace the window with another.
void place_framed_window(SDL_Window* window);
// A full-screen window in the first mode of the ladder that the monitor under
// the pointer has; null when it has none.
SDL_Window* create_full_screen_window(const std::string& caption, int depth);

// Destroys either form. After full screen the monitor gets its desktop mode
// back, and the pointer stays where the player has it.
void destroy_window(SDL_Window* window);

// Where the pointer is now relative to the window's client area, asked of the
// X server; nothing where the window system does not say.
std::optional<SDL_Point> pointer_in_window(SDL_Window* window);

}  // namespace kv
