#include "platform/guardian/guardian.h"

#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/console/linux/terminal_mode.h"
#include "platform/guardian/linux/guardian_link.h"
#include "platform/guardian/linux/guardian_process.h"

namespace kv {
namespace {

constexpr int answer_wait_ms = 1000;

int link_end = -1;  // the program's end of the socket to its guardian
std::atomic<bool> mode_asked{false};

// Never blocks, and a guardian that is gone raises no SIGPIPE.
bool tell(char byte) { return link_end >= 0 && send(link_end, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1; }

}  // namespace

void start_guardian() {
  save_terminal();
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  // Blocked before the fork, so that none reaches the guardian before it is ready.
  const sigset_t watched = guardian_signals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &watched, &before);
  const pid_t guardian = getpid();
  const pid_t program = fork();
  if (program == 0) {
    close(ends[0]);
    link_end = ends[1];
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // A program whose guardian is killed ends through its own exit steps.
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (getppid() != guardian) raise(SIGHUP);
    return;
  }
  close(ends[1]);
  if (program < 0) {
    close(ends[0]);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return;
  }
  guard(program, ends[0], watched);
}

void keep_desktop_mode() {
  if (link_end < 0 || mode_asked.exchange(true) || !tell(guardian_link::keep_desktop_mode)) return;
  pollfd answer{link_end, POLLIN, 0};
  char byte = 0;
  if (poll(&answer, 1, answer_wait_ms) == 1) recv(link_end, &byte, 1, MSG_DONTWAIT);
}

void tell_guardian_graphics_phase() { tell(guardian_link::graphics_phase); }

}  // namespace kv
