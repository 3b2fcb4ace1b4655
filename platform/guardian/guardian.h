#pragma once

// The guardian: whatever kills the program, SIGKILL and crashes included, it
// puts back the console's modes and, after full screen, the desktop's video
// mode, then lets the program end the way it ended.
// - On Linux it is a small parent process named "kv-guardian" that outlives
//   the program (see linux/guardian_process.h). It shares the program's
//   process group, ignores the terminal's own signal keys (they reach the
//   program directly), passes on signals sent to it alone, and stops and goes
//   on with the program so that a job-control shell sees the program's state.
//   The program keeps the name "kestovaria".
// - On Windows it is the process's last-chance exception handler: a crash
//   puts the mode back and ends the process at once, with no crash dialog and
//   no debugger holding it.
namespace kv {

// The first thing the program does. On Linux it keeps the terminal's
// settings and forks: it returns in the child, which is the program, and the
// parent becomes the guardian and never returns; without a guardian (fork
// failed) it returns in the only process.
void start_guardian();

// Called right before the program first changes the desktop's video mode,
// so that the guardian knows a mode is to be put back (on Linux it reads the
// mode then; this waits at most a second for it). Later calls do nothing.
void keep_desktop_mode();

}  // namespace kv
