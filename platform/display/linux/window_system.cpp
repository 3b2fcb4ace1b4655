#include "platform/display/window_system.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "platform/display/linux/display_servers.h"
#include "platform/display/linux/first_backend.h"
#include "platform/display/linux/sdl_backend.h"
#include "platform/display/linux/wayland_backend.h"

namespace kv {

// An X server where one is named; else a Wayland compositor, spoken to
// directly and, where that fails, through SDL. Nothing is asked of a server
// the environment does not name.
std::unique_ptr<Backend> make_window_system_backend() {
  const DisplayServers servers = display_servers_in_environment();
  std::vector<BackendMaker> makers;
  if (servers.x11) makers.push_back([] { return make_sdl_backend(present_methods, "x11"); });
  if (servers.wayland) {
    makers.push_back(make_wayland_backend);
    makers.push_back([] { return make_sdl_backend(present_methods, "wayland"); });
  }
  return make_first_backend(std::move(makers));
}

std::string executable_name() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.stem().string();
}

// A raised priority needs privileges most players lack.
void set_presentation_priority(bool above_normal) {
  setpriority(PRIO_PROCESS, gettid(), above_normal ? -5 : 0);
}

}  // namespace kv
