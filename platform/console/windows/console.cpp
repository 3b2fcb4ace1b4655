#include "platform/console/console.h"

#include <windows.h>

#include <cstdio>

#include "platform/console/console_restore.h"
#include "platform/console/console_signals.h"

// Not written yet: lines go to standard output and no key ever comes.
namespace kv {

void clear_console() {}

void write_console_line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
  std::fflush(stdout);
}

int read_console_key() {
  for (;;) Sleep(50);
}

bool console_escape_typed() { return false; }

void begin_graphics_phase() {}

void give_back_console() {}

}  // namespace kv
