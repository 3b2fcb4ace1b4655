#pragma once

// The one way the program ends, shared by its normal exit and the signals that end it.
namespace kv {

// Gives the terminal back and runs the exit steps newest first. Only the first
// caller does; false for every later one, whose end is then already under way.
bool end_program();

// Makes the normal exit call end_program, once however often this is called;
// an exit that finds the end already under way waits for it to end the process.
void end_program_at_exit();

// True once end_program has been called.
bool program_ending();

}  // namespace kv
