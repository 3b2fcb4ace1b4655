#pragma once

namespace kv {

// Puts the registry's display mode back if keep_desktop_mode said the program
// changed it; does nothing otherwise. For the ways of ending that skip the
// display's own closing: a crash, and Ctrl+C or Ctrl+Break.
void give_desktop_mode_back();

}  // namespace kv
