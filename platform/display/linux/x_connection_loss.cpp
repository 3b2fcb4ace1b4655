#include "platform/display/linux/x_connection_loss.h"

#include <atomic>

namespace kv {
namespace {

std::atomic<bool> lost{false};

void keep_running(Display*, void*) {}

int note_loss(Display* display) {
  lost.store(true);
  // Where no exit handler was installed in time, this one is read after the note.
  XSetIOErrorExitHandler(display, keep_running, nullptr);
  return 0;
}

}  // namespace

void note_x_connection_loss() { XSetIOErrorHandler(note_loss); }

void survive_x_connection_loss(Display* display) {
  note_x_connection_loss();
  if (display) XSetIOErrorExitHandler(display, keep_running, nullptr);
}

bool x_connection_broken() { return lost.load(); }

void forget_x_connection_loss() { lost.store(false); }

}  // namespace kv
