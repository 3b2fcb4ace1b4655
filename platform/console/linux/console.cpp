#include "platform/console/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/console/console_signals.h"
#include "platform/console/linux/key_input.h"
#include "platform/console/program_end.h"
#include "platform/console/linux/signal_watch.h"
#include "platform/console/linux/terminal_mode.h"
#include "platform/error.h"
#include "platform/guardian/linux/guardian_link.h"

namespace kv {
namespace {

struct Console {
  Console(bool output_to_terminal, int input_fd) : output_is_terminal(output_to_terminal), input(input_fd) {}

  const bool output_is_terminal;
  KeyInput input;
  // Output comes from the program's thread and, after a stop, from the signal thread.
  std::mutex output;
  std::vector<std::string> lines_since_clear;
};

// Homes the cursor and erases the rows the terminal has now one by one:
// erasing the screen in one go (CSI J or CSI 2J) makes some terminals push the
// old screen into scroll-back. The size is asked each time, as the terminal
// may have been resized since. Without a known size, erasing below the home
// position is all there is.
std::string clear_bytes() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return "\x1b[H\x1b[J";
  std::string bytes = "\x1b[H";
  for (int row = 0; row < size.ws_row; ++row) bytes += "\x1b[2K\x1b[B";
  return bytes + "\x1b[H";
}

void write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      set_error(written < 0 ? errno : EIO);
      return;
    }
    bytes.remove_prefix(std::size_t(written));
  }
}

Console& console();

// What the program showed since its last clear, shown again after a stop:
// meanwhile the shell and other programs have used the screen.
void redraw() {
  Console& shown = console();
  std::lock_guard lock(shown.output);
  if (!shown.output_is_terminal || shown.lines_since_clear.empty()) return;
  write_all(clear_bytes());
  for (const std::string& line : shown.lines_since_clear) {
    write_all(line);
    write_all("\r\n");
  }
}

Console& start_console() {
  bool input_is_terminal = isatty(STDIN_FILENO) == 1 && enter_key_mode();
  auto* started = new Console(isatty(STDOUT_FILENO) == 1, input_is_terminal ? STDIN_FILENO : -1);
  start_signal_watch(redraw);
  end_program_at_exit();
  return *started;
}

// Never destroyed: the signal thread may still use it while exit steps run.
Console& console() {
  static Console& started = start_console();
  return started;
}

}  // namespace

void clear_console() {
  Console& shown = console();
  std::lock_guard lock(shown.output);
  if (!shown.output_is_terminal) return;
  write_all(clear_bytes());
  shown.lines_since_clear.clear();
}

void write_console_line(std::string_view text) {
  Console& shown = console();
  std::lock_guard lock(shown.output);
  write_all(text);
  write_all("\r\n");
  if (shown.output_is_terminal) shown.lines_since_clear.emplace_back(text);
}

int read_console_key() { return console().input.read_key(); }

bool console_escape_typed() { return console().input.escape_typed(); }

void begin_graphics_phase() {
  discard_input_when_given_back();
  tell_guardian_graphics_phase();
}

}  // namespace kv
