#pragma once

#include <string_view>

// The text console on standard input and output: a terminal on Linux, the
// console on Windows. The first call of any of these takes the console for
// key input and makes the normal exit end the program by its one way (see
// program_end.h):
// - on Linux key mode and the signal handling (see linux/terminal_mode.h and
//   linux/signal_watch.h); after a stop and continue, what was written since
//   the last clear is shown again;
// - on Windows processed input, so Ctrl+C and Ctrl+Break are control events,
//   never keys; the first key read installs the control handler (see
//   windows/control_handler.h).
// Failures are left in kv::last_error(); nothing else is printed.
namespace kv {

// Blanks the rows the console shows, across its width, in the current
// colours, and puts the cursor at the start of the top one; scroll-back is
// left alone. Linux asks the terminal's size each time; Windows blanks as many
// rows as its window had at first use, from the window's top row as it was
// after the last output. Does nothing when output is no console.
void clear_console();

// The text's bytes, then CR LF, whether output is a console or not.
void write_console_line(std::string_view text);

// Waits for the next key and returns its code: a character's 0 to 255, other
// keys 256 × E + 255 (see bios_keys.h). Looks at the input every 50 ms; with
// input that is no console no key ever comes.
int read_console_key();

// Takes pending input without waiting; true when Escape was typed, consuming
// the keys up to and including it.
bool console_escape_typed();

}  // namespace kv
