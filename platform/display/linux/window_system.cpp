#include "platform/display/window_system.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "platform/display/linux/sdl_backend.h"

namespace kv {

std::unique_ptr<Backend> make_window_system_backend() { return make_sdl_backend(present_methods); }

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
