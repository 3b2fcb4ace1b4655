#include "platform/guardian/linux/guardian_process.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/console/linux/raise_signal.h"
#include "platform/console/linux/terminal_mode.h"
#include "platform/guardian/linux/desktop_keeper.h"
#include "platform/guardian/linux/guardian_link.h"

namespace kv {
namespace {

constexpr int desktop_wait_seconds = 3;

// Signals the terminal sends its whole foreground group, program included.
bool terminal_key_signal(int signal) { return signal == SIGINT || signal == SIGQUIT || signal == SIGTSTP; }

bool stopped(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto end_of_name = line.rfind(')');
  return end_of_name != std::string::npos && line.compare(end_of_name + 2, 1, "T") == 0;
}

class Guardian {
 public:
  Guardian(pid_t program, int link) : program_(program), link_(link) {}

  int link() const { return link_; }
  void take_requests();
  void take(const signalfd_siginfo& signal);
  // Without a signalfd the guardian can still follow the program, if not forward signals.
  [[noreturn]] void only_wait();

 private:
  void follow(int status);
  [[noreturn]] void end_as(int status);

  const pid_t program_;
  int link_;
  DesktopKeeper desktop_;
};

void Guardian::take_requests() {
  char bytes[64];
  const ssize_t count = recv(link_, bytes, sizeof bytes, MSG_DONTWAIT);
  if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
    close(link_);
    link_ = -1;
    return;
  }
  for (ssize_t i = 0; i < count; ++i) {
    if (bytes[i] == guardian_link::graphics_phase) discard_input_when_given_back();
    if (bytes[i] == guardian_link::keep_desktop_mode) {
      desktop_.keep([link = link_] {
        const char answer = guardian_link::keep_desktop_mode;
        send(link, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      });
    }
  }
}

void Guardian::take(const signalfd_siginfo& signal) {
  const int number = static_cast<int>(signal.ssi_signo);
  if (number == SIGCHLD) {
    int status = 0;
    while (waitpid(program_, &status, WNOHANG | WUNTRACED | WCONTINUED) == program_) follow(status);
  } else if (number == SIGCONT) {
    // fg and bg continue the whole group; a continue meant for the guardian alone goes on.
    if (stopped(program_)) kill(program_, SIGCONT);
  } else if (!terminal_key_signal(number) || signal.ssi_code <= 0) {
    // Sent by a process (ssi_code SI_USER and the like), not typed on the terminal.
    kill(program_, number);
  }
}

void Guardian::only_wait() {
  for (;;) {
    int status = 0;
    if (waitpid(program_, &status, WUNTRACED) == program_) follow(status);
  }
}

// A job-control shell waits for the guardian alone: it stops as the program
// stopped, so that the shell sees the job stopped and takes the terminal.
void Guardian::follow(int status) {
  if (WIFEXITED(status) || WIFSIGNALED(status)) end_as(status);
  if (!WIFSTOPPED(status)) return;
  // Continued meanwhile (fg right after the stop), a stop now would come too late.
  if (!stopped(program_)) return;
  const int signal = WSTOPSIG(status);
  // The program gives the terminal back before any stop it can catch.
  if (signal == SIGSTOP) give_back_console();
  deliver_blocked(signal);
}

void Guardian::end_as(int status) {
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  give_back_console();
  desktop_.put_back(desktop_wait_seconds);
  // The program's core file, if any, is the one to keep.
  prctl(PR_SET_DUMPABLE, 0);
  die_by(WTERMSIG(status));
}

}  // namespace

sigset_t guardian_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGCONT, SIGUSR1, SIGUSR2,
                     SIGALRM, SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    sigaddset(&signals, signal);
  return signals;
}

void guard(pid_t program, int link, const sigset_t& watched) {
  prctl(PR_SET_NAME, "kv-guardian");
  Guardian guardian(program, link);
  const int signals = signalfd(-1, &watched, SFD_CLOEXEC);
  if (signals < 0) guardian.only_wait();
  for (;;) {
    pollfd ready[2] = {{signals, POLLIN, 0}, {guardian.link(), POLLIN, 0}};
    if (poll(ready, guardian.link() >= 0 ? 2 : 1, -1) < 0) continue;
    if (ready[1].revents != 0) guardian.take_requests();
    signalfd_siginfo signal{};
    if ((ready[0].revents & POLLIN) && read(signals, &signal, sizeof signal) == sizeof signal)
      guardian.take(signal);
  }
}

}  // namespace kv
