#include "platform/console/signal_watch.h"

#include <pthread.h>

#include <csignal>
#include <thread>

#include "platform/console/program_end.h"
#include "platform/console/raise_signal.h"
#include "platform/console/terminal_mode.h"

namespace kv {
namespace {

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The default action stops the whole process; the kernel skips it in a process
// group without a job-control parent, which would never send SIGCONT, so then
// the terminal is taken again at once.
void stop() {
  give_back_terminal();
  deliver_blocked(SIGTSTP);
  sigset_t pending;
  sigpending(&pending);
  if (!sigismember(&pending, SIGCONT) && !program_ending()) enter_key_mode();
}

void watch(sigset_t signals, void (*redraw)()) {
  for (;;) {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) continue;
    switch (signal) {
      case SIGTSTP:
        stop();
        break;
      case SIGCONT:
        // Continued in the background (bg), the terminal stays the shell's until fg.
        if (program_ending() || !terminal_owned()) break;
        enter_key_mode();
        redraw();
        break;
      default:
        if (end_program()) die_by(signal);
    }
  }
}

// Runs in the crashing thread; SA_RESETHAND has already put back the default action.
void on_crash(int signal) {
  give_back_terminal();
  raise(signal);
}

}  // namespace

void start_signal_watch(void (*redraw)()) {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread(watch, signals, redraw).detach();

  struct sigaction crash {};
  crash.sa_handler = on_crash;
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&crash.sa_mask);
  for (int signal : crash_signals) sigaction(signal, &crash, nullptr);
}

}  // namespace kv
