#pragma once

#include <memory>

#include "platform/display/backend.h"

namespace kv {

// The window system through Win32: a window or full screen, presented through GDI.
std::unique_ptr<Backend> make_gdi_backend();

}  // namespace kv
