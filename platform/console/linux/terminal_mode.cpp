#include "platform/console/linux/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/error.h"

namespace kv {
namespace {

termios saved;
// Lock-free, so that signal handlers may read them as well as other threads.
std::atomic<bool> have_saved{false};
std::atomic<bool> discard_input{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

bool terminal_owned() {
  const int saved_errno = errno;
  const pid_t group = tcgetpgrp(STDIN_FILENO);
  const bool ours = group == getpgrp() || (group < 0 && errno == ENOTTY);
  errno = saved_errno;
  return ours;
}

bool save_terminal() {
  if (have_saved) return true;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    set_error(errno);
    return false;
  }
  have_saved = true;
  return true;
}

bool enter_key_mode() {
  if (!save_terminal()) return false;
  if (!terminal_owned()) return true;
  termios keys = saved;
  keys.c_lflag &= ~tcflag_t(ICANON | ECHO);
  // Enter arrives as CR (13), and Ctrl+S and Ctrl+Q as keys 19 and 17.
  keys.c_iflag &= ~tcflag_t(ICRNL | IXON);
  // Reads never block: the caller waits with poll.
  keys.c_cc[VMIN] = 0;
  keys.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &keys) != 0) {
    set_error(errno);
    return false;
  }
  return true;
}

void discard_input_when_given_back() { discard_input = true; }

// TCSAFLUSH would wait for output to drain, which a terminal nobody reads never does.
void give_back_console() {
  if (!have_saved || !terminal_owned()) return;
  const int saved_errno = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (discard_input) tcflush(STDIN_FILENO, TCIFLUSH);
  errno = saved_errno;
}

}  // namespace kv
