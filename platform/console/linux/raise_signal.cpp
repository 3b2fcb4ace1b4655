/*
 * Raises a signal, then briefly unblocks it so that a pending, blocked one is delivered now, and
 * restores the thread's mask.
 */
#include "platform/console/linux/raise_signal.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>

namespace kv {

void deliver_blocked(int signal) {
  raise(signal);
  sigset_t only, before;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, &before);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void die_by(int signal) {
  std::signal(signal, SIG_DFL);
  deliver_blocked(signal);
  _exit(128 + signal);
}

}  // namespace kv
