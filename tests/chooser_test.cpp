// The real program on a pseudo-terminal: the menu, keys typed ahead, and every
// way of ending it leaving the terminal's settings as they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/menu_text.h"
#include "tests/support/pty_session.h"
#include "tests/support/tmux_terminal.h"

namespace kv {
namespace {

const std::string program = KESTOVARIA_PROGRAM;
const std::string last_line = "Press 1-4 to select...";

// After a choice the program goes on to its graphics; with no desktop to open
// a display on, Escape typed on the terminal ends it, so each choice below is
// followed by an Escape.
std::vector<std::string> without_display(std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
  return argv;
}

std::string menu_with(std::string_view line_break) {
  std::string menu;
  for (const char* line : expected_menu_lines) (menu += line) += line_break;
  return menu;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

void expect_settings_restored(const PtySession& session) {
  EXPECT_EQ(settings_text(session.settings()), settings_text(session.settings_before()));
}

// The terminal turns each LF it is sent into CR LF, so the program's CR LF reads back as CR CR LF.
TEST(ChooserProgram, ShowsTheMenuAfterAClearAndClearsItAwayOnAChoice) {
  PtySession session(without_display({program}));
  ASSERT_TRUE(session.wait_for(last_line));
  termios waiting = session.settings();
  EXPECT_EQ(waiting.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(waiting.c_lflag & ISIG, 0u);
  session.send("1\x1b");
  auto status = session.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  expect_settings_restored(session);

  const std::string& output = session.output();
  auto menu_at = output.find(menu_with("\r\r\n"));
  ASSERT_NE(menu_at, std::string::npos) << output;
  // A clear first, the menu from the top-left cell, another clear after the choice.
  EXPECT_TRUE(output.starts_with("\x1b[H")) << output;
  EXPECT_EQ(output.compare(menu_at - 3, 3, "\x1b[H"), 0) << output;
  EXPECT_NE(output.find("\x1b[H", menu_at), std::string::npos) << output;
  // Nothing else visible changes: no title, no alternate screen or other mode, no full-screen erase.
  for (std::string_view changes : {"\x1b]", "\x1b[?", "\x1b[2J", "\x1b[3J"})
    EXPECT_EQ(output.find(changes), std::string::npos) << output;
}

TEST(ChooserProgram, AnswersKeysTypedBeforeTheMenuInOrder) {
  PtySession session(without_display({program}), "x3\x1b");
  auto status = session.wait_exit();
  ASSERT_TRUE(status) << session.output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(count(session.output(), last_line), 2u);
  expect_settings_restored(session);
}

// Ctrl+S and Ctrl+Q are keys here, not flow control, and Enter is a key too:
// each shows the menu again. Ctrl+Z is no key: without a job-control shell
// to continue it the program is not stopped, and it keeps key mode.
TEST(ChooserProgram, ControlKeysAreKeysNotTerminalControls) {
  PtySession session(without_display({program}));
  ASSERT_TRUE(session.wait_for(last_line));
  session.send("\x1a\x13\x11\r3\x1b");
  auto status = session.wait_exit();
  ASSERT_TRUE(status) << session.output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(count(session.output(), last_line), 4u);
}

char state_of(pid_t pid) {
  const ProcessStat stat = process_stat(pid);
  return stat.fields.empty() ? '?' : stat.fields[0][0];
}

// Under a job-control shell: Ctrl+Z stops the program and its guardian (the
// shell reports the stop, 128 + SIGTSTP) with the terminal as it was before;
// fg continues it in key mode with the menu shown again, once. bg goes on in
// the background without taking the terminal or being stopped for trying; fg
// then continues nothing, yet the program takes the terminal once in front.
TEST(ChooserProgram, CtrlZStopsItAndFgBringsTheMenuBack) {
  const std::string go_on = testing::TempDir() + "chooser_fg_" + std::to_string(getpid());
  std::remove(go_on.c_str());
  const char* script = R"(set -m
"$0"
echo "stopped $?"
read -r line
fg
echo "stopped again $?"
bg
while [ ! -e "$1" ]; do sleep 0.05; done
fg
echo "ended $?")";
  PtySession session(without_display({"/bin/bash", "--norc", "--noprofile", "-c", script, program, go_on}));
  ASSERT_TRUE(session.wait_for(last_line));
  const pid_t running = session.process_named("kestovaria");
  session.send("\x1a");
  ASSERT_TRUE(session.wait_for("stopped 148")) << session.output();
  expect_settings_restored(session);
  session.send("\r");
  ASSERT_TRUE(session.wait_for_count(last_line, 2)) << session.output();
  EXPECT_EQ(session.settings().c_lflag & (ICANON | ECHO), 0u);
  session.send("x");
  ASSERT_TRUE(session.wait_for_count(last_line, 3));

  session.send("\x1a");
  ASSERT_TRUE(session.wait_for("stopped again 148")) << session.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(state_of(running), 'T');
  expect_settings_restored(session);
  EXPECT_EQ(count(session.output(), last_line), 3u);

  std::ofstream{go_on};
  ASSERT_TRUE(session.wait_for_count(last_line, 4)) << session.output();
  EXPECT_EQ(session.settings().c_lflag & (ICANON | ECHO), 0u);
  session.send("1\x1b");
  ASSERT_TRUE(session.wait_for("ended 0")) << session.output();
  EXPECT_EQ(count(session.output(), last_line), 4u);
  expect_settings_restored(session);
  std::remove(go_on.c_str());
}

// A job's process id, as the shell gives it, is the guardian's; pgrep -x
// kestovaria finds the program. A signal sent to either ends the program by
// that signal, the terminal given back first, and the guardian ends the same
// way; after SIGKILL the guardian gives the terminal back.
TEST(ChooserProgram, EveryEndIsByItsOwnSignalWithTheTerminalRestored) {
  struct Case {
    const char* name;
    const char* keys;  // typed first: "1" reaches the graphics phase, here without a display
    int signal;
    bool to_guardian;
  };
  for (Case c : {Case{"Ctrl+C", "\x03", SIGINT, false}, Case{"Ctrl+\\", "\x1c", SIGQUIT, false},
                 Case{"SIGTERM", "", SIGTERM, false}, Case{"SIGTERM to the guardian", "", SIGTERM, true},
                 Case{"SIGHUP", "", SIGHUP, false}, Case{"SIGHUP to the guardian", "", SIGHUP, true},
                 Case{"SIGTERM in the graphics phase", "1", SIGTERM, false},
                 Case{"SIGHUP in the graphics phase", "1", SIGHUP, true},
                 Case{"SIGSEGV", "", SIGSEGV, false}, Case{"SIGBUS", "", SIGBUS, false},
                 Case{"SIGFPE", "", SIGFPE, false}, Case{"SIGILL", "", SIGILL, false},
                 Case{"SIGABRT", "", SIGABRT, false}, Case{"SIGABRT to the guardian", "", SIGABRT, true},
                 Case{"SIGKILL", "", SIGKILL, false}, Case{"SIGKILL in the graphics phase", "1", SIGKILL, false}}) {
    PtySession session(without_display({program}));
    ASSERT_TRUE(session.wait_for(last_line)) << c.name;
    const pid_t running = session.process_named("kestovaria");
    ASSERT_GT(running, 0) << c.name;
    ASSERT_NE(running, session.pid()) << c.name;
    session.send(c.keys);
    if (c.signal != SIGINT && c.signal != SIGQUIT) {
      if (*c.keys) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      kill(c.to_guardian ? session.pid() : running, c.signal);
    }
    auto status = session.wait_exit();
    ASSERT_TRUE(status) << c.name;
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << c.name << " " << *status;
    expect_settings_restored(session);
  }
}

template <typename Done>
bool wait_until(Done done) {
  for (int look = 0; look < 500; ++look) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Growing, a terminal brings lines back from scroll-back above the menu: the
// next clear must blank all the rows it shows now, not those it had at first.
TEST(ChooserProgram, AClearAfterAResizeBlanksEveryRowTheTerminalShows) {
  TmuxTerminal terminal(6, "seq 1 40; exec env -u DISPLAY -u WAYLAND_DISPLAY " + program);
  const auto shows = [&](const std::string& text) {
    for (const std::string& row : terminal.rows())
      if (row == text) return true;
    return false;
  };
  ASSERT_TRUE(wait_until([&] { return shows(last_line); }));
  terminal.run("resize-window -y 30");
  ASSERT_TRUE(wait_until([&] { return terminal.rows().size() == 30 && shows("Kestovaria") && shows("20"); }));

  terminal.run("send-keys x");
  std::vector<std::string> expected(std::begin(expected_menu_lines), std::end(expected_menu_lines));
  expected.resize(30);
  const bool cleared = wait_until([&] { return terminal.rows() == expected; });
  std::string screen;
  for (const std::string& row : terminal.rows()) screen += row + "\n";
  EXPECT_TRUE(cleared) << screen;
}

TEST(ChooserProgram, EndsWhenItsTerminalCloses) {
  PtySession session(without_display({program}));
  ASSERT_TRUE(session.wait_for(last_line));
  session.hang_up();
  auto status = session.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << *status;
}
TEST(ChooserProgram, WritesExactlyTheNineLinesToAFile) {
  std::string file = testing::TempDir() + "chooser_menu.txt";
  PtySession session(without_display({"/bin/sh", "-c", "exec \"$0\" > \"$1\"", program, file}));
  session.send("q4\x1b");
  auto status = session.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  std::stringstream written;
  written << std::ifstream(file, std::ios::binary).rdbuf();
  EXPECT_EQ(written.str(), menu_with("\r\n") + menu_with("\r\n"));
  expect_settings_restored(session);
}

double cpu_seconds(pid_t pid) {
  const ProcessStat stat = process_stat(pid);
  if (stat.fields.size() < 13) return 0;
  // From the state on, user and system time are the 12th and 13th fields.
  return double(std::stol(stat.fields[11]) + std::stol(stat.fields[12])) / double(sysconf(_SC_CLK_TCK));
}

TEST(ChooserProgram, WaitsSleepingWhenInputIsNoTerminal) {
  PtySession session(without_display({"/bin/sh", "-c", "exec \"$0\" < /dev/null", program}));
  ASSERT_TRUE(session.wait_for(last_line));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_FALSE(session.wait_exit(std::chrono::milliseconds(0)));
  EXPECT_LT(cpu_seconds(session.process_named("kestovaria")) + cpu_seconds(session.pid()), 0.2);
  EXPECT_EQ(count(session.output(), last_line), 1u);
  expect_settings_restored(session);
  kill(session.pid(), SIGTERM);
  auto status = session.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
}

}  // namespace
}  // namespace kv
