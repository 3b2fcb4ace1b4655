#pragma once

#include <string>
#include <vector>

namespace kv {

// A terminal of tmux's, on a tmux server of its own, whose screen is read back
// as the user would see it: tmux is the terminal model, so programs that
// repaint cells with cursor controls read the same as those that write lines.
class TmuxTerminal {
 public:
  // Runs `command` (by the shell) in a terminal of columns × rows.
  TmuxTerminal(int rows, const std::string& command, int columns = 80);
  ~TmuxTerminal();  // ends the server and what runs in it
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  // Runs a tmux command on this server; its output.
  std::string run(const std::string& arguments);
  // One line a row, trailing spaces dropped.
  std::vector<std::string> rows();

 private:
  const std::string server_;
};

}  // namespace kv
