#pragma once

namespace kv {

// Blocks SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP and SIGCONT in the calling
// thread, which must be the only one yet so that every later thread inherits
// the mask, and starts the thread that waits for them:
// - SIGINT, SIGQUIT, SIGTERM and SIGHUP end the program (see program_end.h)
//   and kill it by the same signal; once an end is under way they are ignored.
// - SIGTSTP gives the terminal back and stops the process.
// - SIGCONT takes the terminal again in key mode and calls `redraw`, unless
//   the program is ending; while another group owns the terminal (the job
//   runs in the background) that waits until the terminal is this group's.
// Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) give the terminal
// back in the crashing thread and then take their default action.
void start_signal_watch(void (*redraw)());

}  // namespace kv
