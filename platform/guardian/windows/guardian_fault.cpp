#include "platform/guardian/guardian.h"

// Crashes as the program would in full screen: after saying that it changed
// the desktop's mode. The guardian's test watches how it ends.
int main() {
  kv::start_guardian();
  kv::keep_desktop_mode();
  // An address in the first page, never mapped; a null pointer the compiler
  // may assume is never written through.
  volatile int* volatile nowhere = reinterpret_cast<int*>(16);
  *nowhere = 1;
  return 0;
}
