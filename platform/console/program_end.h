#pragma once

// The one way the program ends, shared by its normal exit and the signals that end it.
namespace kv {

// Gives the terminal back and runs the exit steps newest first. Only the first
// caller does; false for every later one, whose end is then already under way.
bool end_program();

// True once end_program has been called.
bool program_ending();

}  // namespace kv
