/*
 * Works out from the environment strings which display servers are named. X11 counts when DISPLAY
 * is non-empty. Wayland counts when WAYLAND_DISPLAY is non-empty and is either an absolute path or
 * comes with a non-empty runtime folder.
 */
#include "platform/display/linux/display_servers.h"

#include <cstdlib>

namespace kv {
namespace {

bool set(const char* value) { return value && *value; }

}  // namespace

DisplayServers display_servers_named(const char* display, const char* wayland_display,
                                     const char* runtime_dir) {
  return {set(display), set(wayland_display) && (wayland_display[0] == '/' || set(runtime_dir))};
}

DisplayServers display_servers_in_environment() {
  return display_servers_named(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                               std::getenv("XDG_RUNTIME_DIR"));
}

}  // namespace kv
