#pragma once

#include <memory>
#include <string>

#include "platform/display/backend.h"

// What the display layer takes from the system it runs on.
namespace kv {

// The back end of this system's window system, with its presentation methods
// in the order they are tried.
std::unique_ptr<Backend> make_window_system_backend();

// The executable's file name without its extension: the caption of a window
// opened before any title is set. Empty when the system does not say.
std::string executable_name();

// Runs the calling thread, the presentation thread, above normal priority or
// at normal priority again. Where that is refused, it keeps its priority.
void set_presentation_priority(bool above_normal);

}  // namespace kv
