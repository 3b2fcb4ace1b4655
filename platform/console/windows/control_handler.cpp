/*
 * Ctrl+C and Ctrl+Break give back the desktop's mode and the console, then return FALSE so the
 * default handling ends the process. Close, log-off and shut-down send close_key to the function
 * stored at installation.
 */
#include "platform/console/windows/control_handler.h"

#include <atomic>
#include <mutex>

#include "platform/console/console_restore.h"
#include "platform/console/console_signals.h"
#include "platform/guardian/windows/desktop_mode.h"

namespace kv {
namespace {

// Atomic because the handler runs on a system thread. It stays null until installation, and until
// then close events give no key.
std::atomic<void (*)(int)> key_sink{nullptr};

void remove_control_handler() { SetConsoleCtrlHandler(on_console_control, FALSE); }

}  // namespace

BOOL WINAPI on_console_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      give_desktop_mode_back();
      give_back_console();
      return FALSE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (auto push = key_sink.load()) push(close_key);
      return TRUE;
    default:
      return FALSE;
  }
}

void install_control_handler(void (*push_key)(int code)) {
  static std::once_flag installed;
  // call_once keeps the first sink, and registers the handler and its exit step only once.
  std::call_once(installed, [push_key] {
    key_sink.store(push_key);
    SetConsoleCtrlHandler(on_console_control, TRUE);
    add_exit_step(remove_control_handler);
  });
}

}  // namespace kv
