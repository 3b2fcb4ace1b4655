/*
 * Runs display_servers_named over a table of environment values. The table covers unset and empty
 * variables, relative and absolute Wayland sockets, a missing runtime folder and both servers at
 * once.
 */
#include "platform/display/linux/display_servers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(DisplayServers, OnlyThoseTheEnvironmentNamesAreAsked) {
  struct Case {
    const char *display, *wayland, *runtime;
    // wayland_named is the expected wayland flag. An empty runtime folder counts as missing, as
    // the case with "wayland-0" and "" shows.
    bool x11, wayland_named;
  } cases[] = {
      {nullptr, nullptr, nullptr, false, false},
      {"", "", "/run/user/1000", false, false},
      {":0", nullptr, nullptr, true, false},
      {nullptr, "wayland-0", "/run/user/1000", false, true},
      // Without the runtime folder the library cannot find a relative socket, and says so.
      {nullptr, "wayland-0", nullptr, false, false},
      {nullptr, "wayland-0", "", false, false},
      {nullptr, "/tmp/compositor/kv", nullptr, false, true},
      {":1", "wayland-1", "/run/user/0", true, true},
  };
  for (const Case& c : cases) {
    const DisplayServers servers = display_servers_named(c.display, c.wayland, c.runtime);
    // Null values print as "(unset)" because streaming a null char pointer is undefined.
    EXPECT_EQ(servers.x11, c.x11) << (c.display ? c.display : "(unset)");
    EXPECT_EQ(servers.wayland, c.wayland_named) << (c.wayland ? c.wayland : "(unset)") << " "
                                                << (c.runtime ? c.runtime : "(unset)");
  }
}

}  // namespace
}  // namespace kv
