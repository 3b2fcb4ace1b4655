#pragma once

namespace kv {

// Puts the console's input and output modes back as they were before the
// program, and discards pending input once the graphics phase has begun.
// Never blocks, and is safe where the program's end may run it: a signal
// handler on Linux, a control handler's thread on Windows.
void give_back_console();

}  // namespace kv
