#include <windows.h>

#include "platform/display/display.h"
#include "platform/guardian/guardian.h"

// Faults as the program would in full screen, with the desktop's mode
// changed: the whole-program tests watch that the mode comes back.
int main() {
  kv::start_guardian();
  if (kv::open_display(800, 600, 32, 2, 1, 0) != 0) return 1;
  Sleep(500);
  // An address in the first page, never mapped.
  volatile int* volatile nowhere = reinterpret_cast<int*>(16);
  *nowhere = 1;
  return 0;
}
