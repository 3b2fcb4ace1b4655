#include "platform/guardian/guardian.h"

#include <windows.h>

#include <atomic>

#include "platform/console/console_restore.h"
#include "platform/guardian/windows/desktop_mode.h"

namespace kv {
namespace {

std::atomic<bool> mode_changed{false};

// Windows puts a mode set with CDS_FULLSCREEN back when the process ends, but
// Wine does not, and a debugger attached to a crashed process would hold the
// mode for as long as it waits. So a crash puts it back here and ends the
// process at once, by the exception's code.
LONG WINAPI on_crash(EXCEPTION_POINTERS* crash) {
  give_desktop_mode_back();
  give_back_console();
  TerminateProcess(GetCurrentProcess(), crash->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void give_desktop_mode_back() {
  if (mode_changed.load()) ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr);
}

void start_guardian() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(on_crash);
}

void keep_desktop_mode() { mode_changed.store(true); }

}  // namespace kv
