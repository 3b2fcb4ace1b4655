#pragma once

// How the display layer takes part in the program's end and in the terminal's rules.
namespace kv {

// Registers a step of the program's end. The steps run newest first, once,
// on whichever way of ending comes first: the normal exit, Ctrl+C, Ctrl+\,
// SIGTERM or SIGHUP. A crash runs none. A signal runs them on the console's
// signal thread while the program's thread may still be drawing, so each must
// be safe against that.
void add_exit_step(void (*step)());

// The graphics phase has begun: keys typed in the terminal from now on are
// not echoed, so whatever ends or stops the program discards them when it
// gives the terminal back.
void begin_graphics_phase();

}  // namespace kv
