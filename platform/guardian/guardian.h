#pragma once

// The guardian: a small parent process that outlives the program. Whatever
// kills the program (SIGKILL and the out-of-memory killer included), it puts
// back the terminal's settings and, after full screen, the desktop's video
// mode, then ends the same way the program ended. It shares the program's
// process group, ignores the terminal's own signal keys (they reach the
// program directly), passes on signals sent to it alone, and stops and goes
// on with the program so that a job-control shell sees the program's state.
// Its process name is "kv-guardian"; the program keeps "kestovaria".
namespace kv {

// Keeps the terminal's settings and forks. Returns in the child, which is the
// program; the parent becomes the guardian and never returns. Without a
// guardian (fork failed) it returns in the only process.
void start_guardian();

// Called by the program right before it first changes the desktop's video
// mode: the guardian reads the mode to put back, and this waits at most a
// second for it. Later calls, and calls without a guardian, do nothing.
void keep_desktop_mode();

// Tells the guardian that keys typed in the terminal are no longer echoed, so
// that it discards pending input whenever it gives the terminal back.
void tell_guardian_graphics_phase();

}  // namespace kv
