/*
 * Gives the Windows versions of the window-system hooks: the GDI backend, the executable's name
 * without folder or extension, and the calling thread's priority while it presents.
 */
#include "platform/display/window_system.h"

#include <windows.h>

#include <filesystem>

#include "platform/display/windows/gdi_backend.h"

namespace kv {

std::unique_ptr<Backend> make_window_system_backend() { return make_gdi_backend(); }

std::string executable_name() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // Zero means the call failed, and MAX_PATH means the path was cut short. Either way the name is
  // empty.
  if (length == 0 || length == MAX_PATH) return {};
  return std::filesystem::path(path).stem().string();
}

void set_presentation_priority(bool above_normal) {
  SetThreadPriority(GetCurrentThread(), above_normal ? THREAD_PRIORITY_ABOVE_NORMAL : THREAD_PRIORITY_NORMAL);
}

}  // namespace kv
