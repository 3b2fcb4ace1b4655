// The Windows build under Wine, at its console and with no display at all:
// the menu and its keys, typed-ahead keys, output to a file, and its ends.
// What the screen shows is read from a terminal model (see wine_session.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/menu_text.h"
#include "tests/support/pty_session.h"
#include "tests/support/wine_session.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

double cpu_seconds(pid_t pid) {
  const ProcessStat stat = process_stat(pid);
  if (stat.fields.size() < 13) return 0;
  // From the state on, user and system time are the 12th and 13th fields.
  return double(std::stol(stat.fields[11]) + std::stol(stat.fields[12])) / double(sysconf(_SC_CLK_TCK));
}

// Every key but 1 to 4 shows the menu again, and the program waits on; a
// choice clears it away. Without a display, Escape typed at the console ends
// the program with status 0.
TEST(WindowsProgram, ShowsTheMenuUntilAChoiceAndEndsByEscape) {
  struct Case {
    const char* choice;
    std::vector<std::string> others;
  };
  for (const Case& c : {Case{"1", {"5", "x", "Enter"}}, Case{"2", {"0", "Space", "Escape"}},
                        Case{"3", {"F1", "Up", "M-x"}}, Case{"4", {"C-a", "Tab", "BSpace"}}}) {
    WineSession wine;
    ASSERT_TRUE(wine.wait_for_rows(menu_rows())) << c.choice << "\n" << wine.screen_text();
    if (*c.choice == '1') {
      const pid_t program = wine.program_pid();
      const double before = cpu_seconds(program);
      std::this_thread::sleep_for(1s);
      EXPECT_LT(cpu_seconds(program) - before, 0.1) << "waiting for a key spins";
    }
    wine.send_keys(c.others);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(wine.wait_for_rows(menu_rows(), 1s)) << c.choice << "\n" << wine.screen_text();
    EXPECT_FALSE(wine.wait_exit(0ms)) << c.choice;

    wine.send_keys({c.choice});
    EXPECT_TRUE(wine.wait_for_rows({})) << c.choice << "\n" << wine.screen_text();
    wine.send_keys({"Escape"});
    EXPECT_EQ(wine.wait_exit(), 0) << c.choice;
    EXPECT_EQ(wine.settings_after(), wine.settings_before()) << c.choice;
  }
}

// Keys typed before the program started are answered in order: "x" shows the
// menu again and "3" chooses.
TEST(WindowsProgram, AnswersKeysTypedAhead) {
  WineSession wine({.type_ahead = {"x", "3"}});
  EXPECT_TRUE(wine.wait_for_rows({}, 15s)) << wine.screen_text();
  EXPECT_FALSE(wine.wait_exit(0ms));
  wine.send_keys({"Escape"});
  EXPECT_EQ(wine.wait_exit(), 0);
}

// Ctrl+C ends the program at once, at the menu and after a choice, and
// leaves the terminal as it was. Wine, not the program, picks the status.
TEST(WindowsProgram, CtrlCEndsItAtOnce) {
  for (bool chosen : {false, true}) {
    WineSession wine;
    ASSERT_TRUE(wine.wait_for_rows(menu_rows())) << wine.screen_text();
    if (chosen) {
      wine.send_keys({"2"});
      ASSERT_TRUE(wine.wait_for_rows({})) << wine.screen_text();
    }
    const pid_t program = wine.program_pid();
    wine.send_keys({"C-c"});
    EXPECT_TRUE(wine.wait_exit(3s)) << chosen << "\n" << wine.screen_text();
    EXPECT_NE(kill(program, 0), 0) << chosen;
    EXPECT_EQ(wine.settings_after(), wine.settings_before()) << chosen;
  }
}

// To a file the menu goes as its bytes with CR LF, and clears write nothing.
TEST(WindowsProgram, WritesTheNineLinesToAFile) {
  const std::string file = testing::TempDir() + "windows_menu_" + std::to_string(getpid()) + ".txt";
  WineSession wine({.redirection = "> " + file});
  wine.send_keys({"q"});
  std::this_thread::sleep_for(2s);  // Wine's start; the keys wait in the console meanwhile
  wine.send_keys({"4"});
  std::this_thread::sleep_for(500ms);
  wine.send_keys({"Escape"});
  EXPECT_EQ(wine.wait_exit(), 0);
  std::string menu;
  for (const char* line : expected_menu_lines) (menu += line) += "\r\n";
  std::stringstream written;
  written << std::ifstream(file, std::ios::binary).rdbuf();
  EXPECT_EQ(written.str(), menu + menu);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace kv
