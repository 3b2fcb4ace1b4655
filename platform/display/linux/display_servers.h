#pragma once

namespace kv {

// The display servers the environment names. A display library asked to
// connect to one that is not named prints its complaint on the terminal, so
// only these are ever asked.
struct DisplayServers {
  bool x11 = false;
  bool wayland = false;
};

// From the values of DISPLAY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR (null when
// unset). A Wayland socket named relative to the runtime folder needs that
// folder; a path does not.
DisplayServers display_servers_named(const char* display, const char* wayland_display,
                                     const char* runtime_dir);
DisplayServers display_servers_in_environment();

}  // namespace kv
