#pragma once

#include <windows.h>

// The console's control events. Ctrl+C and Ctrl+Break are left to the
// default handling, which ends the process at once, but first the desktop's
// mode and the console's modes are given back, as no exit step will run.
// Closing the console window, a log-off and a shut-down become the key
// close_key and are reported as handled.
namespace kv {

inline constexpr int close_key = 0x6BFF;

// Installs the handler once, with where its keys go; removing it again is an
// exit step. The handler runs on a thread of the system's.
void install_control_handler(void (*push_key)(int code));

// The handler itself, for tests to call as the system would.
BOOL WINAPI on_console_control(DWORD event);

}  // namespace kv
