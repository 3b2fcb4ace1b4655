#pragma once

#include <SDL.h>

namespace kv {

// A display server that goes away under a window: SDL's connection breaks,
// and what SDL does then must not end the process.

// Keeps the connection behind `window`, or behind the video subsystem just
// started when null, from ending the process when it breaks.
void survive_display_loss(SDL_Window* window);
// Whether the connection behind `window` broke.
bool display_lost(SDL_Window* window);

}  // namespace kv
