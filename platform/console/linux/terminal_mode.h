#pragma once

#include "platform/console/console_restore.h"

// Standard input's terminal: the settings it had before the program, and key
// mode. Every call that changes the terminal acts only while this process's
// group owns it (is the terminal's foreground group): a job continued in the
// background must neither take the terminal nor be stopped for trying.
namespace kv {

// Whether this process's group owns standard input's terminal now, or the
// terminal is not the controlling one, which has no owner to ask.
bool terminal_owned();

// Keeps the settings the terminal has now; false when standard input is no
// terminal. Kept across fork, so the guardian and the program share them.
bool save_terminal();

// Switches to key input: non-canonical, no echo, Enter as CR, flow control
// off, Ctrl+C, Ctrl+\ and Ctrl+Z still signals. Keeps the settings first if
// none are kept. Applied at once without a flush, so keys typed ahead survive.
// False when standard input is not a terminal; true but nothing applied while
// another group owns the terminal.
bool enter_key_mode();

// From now on giving the terminal back also discards the input typed and not
// yet read: nobody saw it echoed, and the shell must not run it.
void discard_input_when_given_back();

// give_back_console() puts back the kept settings, if any, with
// async-signal-safe calls only, and never blocks: every way the program stops
// or ends shares it, a terminal that is gone included.

}  // namespace kv
