#pragma once

#include <memory>
#include <span>

#include "platform/display/backend.h"
#include "platform/display/linux/sdl_presenter.h"

namespace kv {

// The window system through SDL2's video `driver`: a window or full screen,
// presented by the first of `methods` that works.
std::unique_ptr<Backend> make_sdl_backend(std::span<const PresentMethod> methods, const char* driver = "x11");

}  // namespace kv
