#pragma once

#include <sys/types.h>

#include <string>

namespace kv::testing {

// The least a program can do to show frames, for comparing presentation
// cadences: one thread and no polling loop, drawing an 800 × 600 frame every
// 30 ms (a square moving over a plain background) on an SDL window surface,
// the X server's shared-memory image as the program's, and presenting each
// frame as soon as it is drawn. Runs in a child process on the X server
// `display_name`, in a window titled `title`, until it is killed. Returns the
// child's id, or -1 when it cannot start: SDL must not be in use here, as the
// child would share its connection.
pid_t start_minimal_presenter(const std::string& display_name, const std::string& title);

}  // namespace kv::testing
