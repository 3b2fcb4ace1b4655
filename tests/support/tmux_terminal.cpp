/*
 * Drives a tmux terminal by running the tmux client through the shell. Each TmuxTerminal gets a
 * server socket name never used before in this process, and run() sends every command to it and
 * returns the combined output.
 */
#include "tests/support/tmux_terminal.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <sstream>

namespace kv {
namespace {

// A server's name is never used twice: one that was just ended may still be
// going away.
std::string new_server_name() {
  static std::atomic<int> servers{0};
  return "kv-" + std::to_string(getpid()) + "-" + std::to_string(servers++);
}

std::string shell_word(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quote, adds an escaped quote and reopens: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

TmuxTerminal::TmuxTerminal(int rows, const std::string& command, int columns) : server_(new_server_name()) {
  run("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " + shell_word(command));
}

TmuxTerminal::~TmuxTerminal() { run("kill-server"); }

std::string TmuxTerminal::run(const std::string& arguments) {
  // -f /dev/null keeps user configuration out, and 2>&1 puts tmux's errors in the returned text; a
  // failed popen returns empty.
  const std::string command = "tmux -f /dev/null -L " + server_ + " " + arguments + " 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char bytes[4096];
    for (std::size_t got; (got = fread(bytes, 1, sizeof bytes, pipe)) > 0;) output.append(bytes, got);
    pclose(pipe);
  }
  return output;
}

std::vector<std::string> TmuxTerminal::rows() {
  std::vector<std::string> lines;
  std::istringstream screen(run("capture-pane -p"));
  for (std::string line; std::getline(screen, line);) lines.push_back(line);
  return lines;
}

}  // namespace kv
