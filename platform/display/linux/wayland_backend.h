#pragma once

#include <memory>

#include "platform/display/backend.h"

namespace kv {

// A Wayland compositor spoken to directly, with no 3D stack: the page goes
// to the surface through shared memory (ShmPresenter), the window's frame
// comes from the compositor where it draws one and from libdecor elsewhere.
// A client cannot switch the monitor's mode, so full screen shows the page
// scaled to the output with its aspect kept.
std::unique_ptr<Backend> make_wayland_backend();

}  // namespace kv
