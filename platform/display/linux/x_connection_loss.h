#pragma once

#include <X11/Xlib.h>

namespace kv {

// Xlib's default answer to a broken connection prints a line and calls exit
// on whichever thread noticed, which would run the exit steps on the
// presentation thread. These make a broken connection a lost display instead.

// Replaces the process's handler for broken connections with one that only
// takes note. Install it again after a library that sets its own.
void note_x_connection_loss();
// Keeps `display`'s broken connection from ending the process: Xlib then
// only marks it unusable.
void survive_x_connection_loss(Display* display);
// Whether a connection broke since the last fresh start.
bool x_connection_broken();
// Before connecting afresh.
void forget_x_connection_loss();

}  // namespace kv
