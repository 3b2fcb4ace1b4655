#include "platform/console/linux/signal_watch.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/console/program_end.h"
#include "platform/console/linux/raise_signal.h"
#include "platform/console/linux/terminal_mode.h"

namespace kv {
namespace {

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The default action stops the whole process; the kernel skips it in a process
// group without a job-control parent, which would never send SIGCONT, so then
// the terminal is taken again at once.
void stop() {
  give_back_console();
  deliver_blocked(SIGTSTP);
  sigset_t pending;
  sigpending(&pending);
  if (!sigismember(&pending, SIGCONT) && !program_ending()) enter_key_mode();
}

// Key mode and the redraw wait while another group owns the terminal: a job
// started with & or continued by bg is brought to the front by fg without a
// SIGCONT, so the terminal is asked again every 100 ms until it is ours.
void take_terminal_when_owned(bool& waiting, void (*redraw)()) {
  waiting = !terminal_owned();
  if (waiting || program_ending()) return;
  enter_key_mode();
  redraw();
}

void watch(sigset_t signals, void (*redraw)()) {
  bool waiting = !terminal_owned();
  for (;;) {
    constexpr timespec look{0, 100'000'000};
    const int signal = waiting ? sigtimedwait(&signals, nullptr, &look) : sigwaitinfo(&signals, nullptr);
    if (signal < 0) {
      if (waiting && errno == EAGAIN) take_terminal_when_owned(waiting, redraw);
      continue;
    }
    switch (signal) {
      case SIGTSTP:
        stop();
        break;
      case SIGCONT:
        take_terminal_when_owned(waiting, redraw);
        break;
      default:
        if (end_program()) die_by(signal);
    }
  }
}

// Runs in the crashing thread; SA_RESETHAND has already put back the default action.
void on_crash(int signal) {
  give_back_console();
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
