#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/tmux_terminal.h"

// The Windows build of the program run by Wine, from the repository root or a
// player's folder, on
// a terminal of tmux's, driven and read as a user at that terminal would.
// Wine's console repaints cells with cursor controls, so what counts is the
// screen (rows()), never the bytes.
//
//   WineSession wine({.display = ":5"});       // Wine's windows on DISPLAY :5
//   ASSERT_TRUE(wine.wait_for_rows(menu_rows()));
//   wine.send_keys({"1"});                      // a window at 16 bits
//   ...                                         // read the window from the X server
//   wine.send_keys({"Escape"});
//   EXPECT_EQ(wine.wait_exit(), 0);
//
// The Wine prefix is WINEPREFIX when set (scripts/test.sh makes one per test
// run); otherwise one made for this test process in a temporary folder and
// ended with it. WINEDEBUG is -all. The program is the Windows build's
// kestovaria.exe (KESTOVARIA_WINDOWS_PROGRAM), or the one in the folder
// given; a missing one fails the test.
namespace kv {

struct WineOptions {
  std::string display{};      // DISPLAY for Wine; empty runs it with no display at all
  int rows = 24;
  int columns = 80;
  std::string redirection{};  // shell redirections for the program, e.g. "> /tmp/menu.txt"
  std::vector<std::string> type_ahead{};  // keys typed before the program starts (tmux names)
  // Empty: prefix(). Wine keeps what it learnt of a display's modes in the
  // prefix, so an X server other than the first needs a prefix of its own.
  std::string prefix{};
  // A folder as a player lays it out, kestovaria.exe beside gfx\, which the
  // program is started in; empty: the Windows build's program, started in the
  // repository root.
  std::string folder{};
};

class WineSession {
 public:
  explicit WineSession(const WineOptions& options = {});
  ~WineSession();  // kills the program if it still runs, and the terminal
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  // Keys by tmux's names ("x", "3", "Enter", "Escape", "F1", "C-c", "M-x"),
  // each sent alone a little apart, and Escape longer apart: Wine reads
  // Escape followed soon by another key as Alt with that key.
  void send_keys(const std::vector<std::string>& keys);

  // The terminal's screen, one line a row, trailing spaces dropped.
  std::vector<std::string> rows();
  // Waits until the screen satisfies `done`; false at the timeout.
  bool wait_for_screen(const std::function<bool(const std::vector<std::string>&)>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until the screen's first rows are `top` and every other row is blank.
  bool wait_for_rows(const std::vector<std::string>& top,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The screen as text, for failure messages.
  std::string screen_text();

  // The program's process (named kestovaria.exe), waited for; -1 if none comes.
  pid_t program_pid(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Waits for the program to end; Wine's exit status, or nothing at the timeout.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The terminal's settings (stty -g) before the program and after it ended.
  std::string settings_before();
  std::string settings_after();

  // The Wine prefix every session of this process uses.
  static const std::string& prefix();

 private:
  std::string read_file(const std::string& name);

  const std::string folder_;  // the session's files: its script, status and settings
  std::optional<TmuxTerminal> terminal_;
  std::optional<int> status_;
};

// The nine menu lines as the screen shows them.
std::vector<std::string> menu_rows();

}  // namespace kv
