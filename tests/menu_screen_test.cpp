// The whole program as a player meets it: chosen on a pseudo-terminal, shown in
// a window on the test's X server, read back from the screen, driven by X input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/picture/image.h"
#include "platform/picture/picture_file.h"
#include "tests/support/menu_pixels.h"
#include "tests/support/pty_session.h"
#include "tests/support/terminal_text.h"
#include "tests/support/x_client.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using xtest::Rect;

const std::string program = KESTOVARIA_PROGRAM;
const std::string repository = KESTOVARIA_SOURCE_DIR;
constexpr int width = 800, height = 600;
const char* const title = "Kestovaria";

struct Rgb {
  int r, g, b;
};
Rgb rgb(std::uint32_t pixel) { return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)}; }

// The largest difference of any channel between the screen and the settled
// picture over the 48 × 48 square at (left, top).
int distance_from_picture(const std::vector<std::uint32_t>& pixels, const Image& menu, int left, int top) {
  int distance = 0;
  for (int y = top; y < top + 48; ++y)
    for (int x = left; x < left + 48; ++x) {
      const Rgb a = rgb(pixels[y * width + x]), b = rgb(expected::settled(menu, x, y));
      distance = std::max({distance, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  return distance;
}

// The program started on a terminal, its choice made, and its window found.
class MenuScreen : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    load_pictures();
    if (!HasFatalFailure()) open_window({program});
  }

  void load_pictures() {
    ASSERT_TRUE(x.connected()) << "needs the X server that scripts/test.sh starts";
    const int depth = GetParam();
    menu = Image::create(width, height, depth);
    cursor = Image::create(48, 48, depth);
    ASSERT_TRUE(load_picture(*menu, repository + "/gfx/mainmenu.bmp"));
    ASSERT_TRUE(load_picture(*cursor, repository + "/gfx/cursor.bmp"));
  }

  // Starts `argv` on a new terminal, types `command` (for a shell) and then the choice.
  void open_window(std::vector<std::string> argv, const std::string& command = {}) {
    // The pointer starts outside where the window will be.
    x.move_pointer(0, 0);
    session.emplace(std::move(argv), "", repository);
    session->send(command);
    ASSERT_TRUE(session->wait_for("Press 1-4 to select..."));
    session->send(GetParam() == 16 ? "1" : "2");
    const auto found = x.find_window(title);
    ASSERT_TRUE(found) << "no window titled " << title;
    window = *found;
    client = x.client_geometry(window);
    ASSERT_EQ(client.width, width);
    ASSERT_EQ(client.height, height);
    x.focus(window);
  }

  void TearDown() override {
    if (session && running()) kill(session->pid(), SIGKILL);
  }

  bool running() { return !session->wait_exit(0ms).has_value(); }

  // The cursor drawn under the pointer moved to (x, y) of the client area.
  bool cursor_follows(int pointer_x, int pointer_y) {
    x.move_pointer(client.x + pointer_x, client.y + pointer_y);
    return xtest::wait_until([&] { return cursor_mismatches(screen(), pointer_x - 24, pointer_y - 24) == 0; });
  }

  std::vector<std::uint32_t> screen() { return x.read_pixels(window, {0, 0, width, height}); }

  void hold_escape() {
    x.key("Escape", true);
    std::this_thread::sleep_for(150ms);  // longer than a few presentation passes
    x.key("Escape", false);
  }

  // Page pixels of the cursor image placed with its top-left at (left, top) that
  // differ on screen; the title is drawn over it.
  int cursor_mismatches(const std::vector<std::uint32_t>& pixels, int left, int top) {
    int mismatches = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        const int px = left + x, py = top + y;
        if (px < 0 || py < 0 || px >= width || py >= height || expected::title_pixel(px, py, GetParam())) continue;
        const auto shown = expected::shown(*cursor, x, y);
        if (shown && pixels[py * width + px] != *shown) ++mismatches;
      }
    }
    return mismatches;
  }

  xtest::XClient x;
  std::optional<Image> menu, cursor;
  std::optional<PtySession> session;
  Window window = 0;
  Rect client;
};

TEST_P(MenuScreen, FadesInTheSolidShadowedTitleAndEndsOnEscape) {
  // The picture settled, the title solid, and with the pointer outside the
  // window only the cursor's bottom-right 23 × 23 pixels, in the corner.
  const auto settled = expected::settled_screen(*menu, *cursor, -25, -25);
  EXPECT_TRUE(xtest::wait_until([&] { return screen() == settled; }));

  const termios before = session->settings_before();
  hold_escape();
  const auto status = session->wait_exit(3s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(x.windows_named(title).empty());
  EXPECT_EQ(settings_text(session->settings()), settings_text(before));
}

TEST_P(MenuScreen, TheCursorFollowsThePointerAndLeavesAFadingTrail) {
  EXPECT_TRUE(cursor_follows(400, 300));
  EXPECT_TRUE(cursor_follows(600, 300));
  // Just after, the old cursor still shows as a fading copy over the picture.
  EXPECT_GT(distance_from_picture(screen(), *menu, 376, 276), 8);

  // The trail fades to the picture: a channel that was above it falls to it,
  // one below rises to one under it.
  const int step = GetParam() == 16 ? 8 : 1;
  EXPECT_TRUE(xtest::wait_until([&] { return distance_from_picture(screen(), *menu, 376, 276) <= step; }));
  EXPECT_EQ(cursor_mismatches(screen(), 576, 276), 0);

  // Leaving the window puts the cursor in the top-left corner.
  x.move_pointer(client.x + 400, client.y - 10);  // over the title bar
  EXPECT_TRUE(xtest::wait_until([&] { return cursor_mismatches(screen(), -25, -25) == 0; }));
}

TEST_P(MenuScreen, CloseRequestsAndEscapeElsewhereLeaveItRunning) {
  x.request_close(window);
  // Still drawing frames after the request, with its window.
  EXPECT_TRUE(cursor_follows(300, 200));
  EXPECT_TRUE(running());
  EXPECT_EQ(x.windows_named(title).size(), 1u);

  // Escape typed into another window does nothing.
  Display* display = x.display();
  const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100,
                                           0, 0, 0xFFFFFF);
  XStoreName(display, other, "another window");
  XMapRaised(display, other);
  x.sync();
  ASSERT_TRUE(x.find_window("another window"));
  x.focus(other);
  ASSERT_TRUE(xtest::wait_until([&] { return x.focused() == other; }));
  hold_escape();
  XDestroyWindow(display, other);
  x.sync();

  x.focus(window);
  ASSERT_TRUE(xtest::wait_until([&] { return x.focused() == window; }));
  EXPECT_TRUE(cursor_follows(500, 400));
  EXPECT_TRUE(running());
  hold_escape();
  const auto status = session->wait_exit(3s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// Ctrl+C typed on the terminal, and SIGTERM and SIGHUP sent to the program,
// end it by that signal with the window closed and the terminal restored.
TEST_P(MenuScreen, EndsByItsSignalWithTheTerminalRestored) {
  struct Case {
    const char* name;
    const char* keys;
    int signal;
  };
  bool first = true;
  for (const Case c : {Case{"Ctrl+C", "\x03", SIGINT}, Case{"SIGTERM", "", SIGTERM}, Case{"SIGHUP", "", SIGHUP}}) {
    SCOPED_TRACE(c.name);
    if (!first) open_window({program});
    if (HasFatalFailure()) return;
    first = false;
    const pid_t running = session->process_named("kestovaria");
    session->send(c.keys);
    if (!*c.keys) kill(running, c.signal);
    const auto status = session->wait_exit(3s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << *status;
    EXPECT_EQ(settings_text(session->settings()), settings_text(session->settings_before()));
    EXPECT_TRUE(xtest::wait_until([&] { return x.windows_named(title).empty(); }, 2.0));
  }
}

// SIGSTOP cannot be caught: the guardian gives the terminal back meanwhile.
// Continued as fg or bg continue a job, the program takes key mode again and
// the window goes on.
TEST_P(MenuScreen, StoppedFromOutsideItGivesTheTerminalBackUntilContinued) {
  const termios before = session->settings_before();
  kill(session->process_named("kestovaria"), SIGSTOP);
  EXPECT_TRUE(xtest::wait_until([&] { return settings_text(session->settings()) == settings_text(before); }, 2.0));
  kill(-session->pid(), SIGCONT);
  EXPECT_TRUE(xtest::wait_until([&] { return (session->settings().c_lflag & (ICANON | ECHO)) == 0; }, 2.0));

  EXPECT_TRUE(cursor_follows(400, 300));
  hold_escape();
  const auto status = session->wait_exit(3s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(settings_text(session->settings()), settings_text(before));
}

INSTANTIATE_TEST_SUITE_P(Depths, MenuScreen, ::testing::Values(16, 32),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// The program started from an interactive shell; nothing is chosen for it yet.
class TypedInTheTerminal : public MenuScreen {
 protected:
  void SetUp() override { load_pictures(); }
};

// A line typed on the terminal while the window is open is not echoed: however
// the program ends, the shell that started it must never run it.
TEST_P(TypedInTheTerminal, NeverReachesTheShellThatStartedTheProgram) {
  const std::string file = testing::TempDir() + "typed_blind_" + std::to_string(getpid());
  struct Case {
    const char* name;
    int signal;  // 0: Escape in the window
  };
  for (const Case c : {Case{"Escape", 0}, Case{"SIGTERM", SIGTERM}, Case{"SIGKILL", SIGKILL}}) {
    SCOPED_TRACE(c.name);
    std::remove(file.c_str());
    open_window({"/usr/bin/env", "PS1=$ ", "/bin/bash", "--norc", "--noprofile", "-i"}, program + "\r");
    if (HasFatalFailure()) return;
    const pid_t running = session->process_named("kestovaria");
    session->send("touch " + file + "\r");
    std::this_thread::sleep_for(200ms);
    if (c.signal) {
      kill(running, c.signal);
    } else {
      hold_escape();
    }
    ASSERT_TRUE(xtest::wait_until([&] { return session->process_named("kv-guardian", 0ms) < 0; }));
    const int shell_status = c.signal ? 128 + c.signal : 0;
    session->send("echo ended-$?\r");
    EXPECT_TRUE(session->wait_for("ended-" + std::to_string(shell_status))) << session->output();
    EXPECT_NE(access(file.c_str(), F_OK), 0) << "the shell ran what was typed";
  }
  std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(Depth16, TypedInTheTerminal, ::testing::Values(16));

// On the X server that can switch modes: a program killed in full screen cannot
// put the desktop's mode back, so its guardian does.
TEST(MenuScreenFullScreen, KilledByASignalTheDesktopModeComesBack) {
  const char* display = std::getenv("KV_FULLSCREEN_DISPLAY");
  ASSERT_TRUE(display) << "KV_FULLSCREEN_DISPLAY names no mode-switching X server (scripts/test.sh starts one)";
  xtest::XClient x(display);
  ASSERT_TRUE(x.connected());
  const Rect desktop = x.screen();
  struct Case {
    int signal;
    const char* choice;
  };
  for (const Case c : {Case{SIGSEGV, "3"}, Case{SIGABRT, "4"}, Case{SIGKILL, "3"}, Case{SIGKILL, "4"}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + " choosing " + c.choice);
    PtySession session({"/usr/bin/env", std::string("DISPLAY=") + display, program}, "", repository);
    ASSERT_TRUE(session.wait_for("Press 1-4 to select..."));
    session.send(c.choice);
    ASSERT_TRUE(xtest::wait_until([&] { return x.screen().width == width; }));
    std::this_thread::sleep_for(300ms);
    kill(session.process_named("kestovaria"), c.signal);
    EXPECT_TRUE(xtest::wait_until(
        [&] { return x.screen().width == desktop.width && x.screen().height == desktop.height; }, 2.0));
    const auto status = session.wait_exit(3s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << *status;
    EXPECT_EQ(settings_text(session.settings()), settings_text(session.settings_before()));
  }
}

// On the X server that can switch modes: after Alt+Enter to full screen and
// back, the new window follows the pointer out of it and in again as the first did.
class MenuScreenToggled : public ::testing::TestWithParam<int> {};

TEST_P(MenuScreenToggled, AWindowBackFromFullScreenShowsTheCursorWhereThePointerIs) {
  const char* display = std::getenv("KV_FULLSCREEN_DISPLAY");
  ASSERT_TRUE(display) << "KV_FULLSCREEN_DISPLAY names no mode-switching X server (scripts/test.sh starts one)";
  xtest::XClient x(display);
  ASSERT_TRUE(x.connected());
  const Rect desktop = x.screen();
  auto menu = Image::create(width, height, GetParam());
  auto cursor = Image::create(48, 48, GetParam());
  ASSERT_TRUE(load_picture(*menu, repository + "/gfx/mainmenu.bmp"));
  ASSERT_TRUE(load_picture(*cursor, repository + "/gfx/cursor.bmp"));
  // Above the window; in full screen the pointer is kept in the page's
  // top-right corner, and there it stays when the desktop's mode is back.
  x.move_pointer(desktop.width - 1, 0);

  PtySession session({"/usr/bin/env", std::string("DISPLAY=") + display, program}, "", repository);
  ASSERT_TRUE(session.wait_for("Press 1-4 to select..."));
  session.send(GetParam() == 16 ? "1" : "2");
  const auto alt_enter = [&] {
    const auto window = x.find_window(title);
    ASSERT_TRUE(window);
    x.focus(*window);
    x.key("Alt_L", true);
    x.tap("Return");
    x.key("Alt_L", false);
  };
  alt_enter();
  ASSERT_TRUE(xtest::wait_until([&] { return x.screen().width == width; }));
  alt_enter();
  ASSERT_TRUE(xtest::wait_until([&] { return x.screen().width == desktop.width; }));
  const auto window = x.find_window(title);
  ASSERT_TRUE(window);
  x.focus(*window);
  const Rect client = x.client_geometry(*window);
  const auto screen = [&] { return x.read_pixels(*window, {0, 0, width, height}); };

  // Outside: the cursor's bottom-right 23 × 23 pixels in the corner, and the
  // settled picture exact but where the cursor was in full screen, whose
  // trail settles a little differently.
  const auto expected_outside = expected::settled_screen(*menu, *cursor, -25, -25);
  const auto same_outside = [&] {
    const auto pixels = screen();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((x < width - 25 || y >= 24) && pixels[y * width + x] != expected_outside[y * width + x])
          return false;
    return true;
  };
  EXPECT_TRUE(xtest::wait_until(same_outside));

  // Inside: the cursor at the pointer less 24.
  x.move_pointer(client.x + 300, client.y + 200);
  const auto expected_inside = expected::settled_screen(*menu, *cursor, 276, 176);
  EXPECT_TRUE(xtest::wait_until([&] {
    const auto pixels = screen();
    for (int y = 176; y < 224; ++y)
      for (int x = 276; x < 324; ++x)
        if (pixels[y * width + x] != expected_inside[y * width + x]) return false;
    return true;
  }));
  // And out again.
  x.move_pointer(desktop.width - 1, 0);
  EXPECT_TRUE(xtest::wait_until([&] {
    const auto pixels = screen();
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 23; ++x)
        if (pixels[y * width + x] != expected_outside[y * width + x]) return false;
    return true;
  }));
}

INSTANTIATE_TEST_SUITE_P(Depths, MenuScreenToggled, ::testing::Values(16, 32),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// Nothing is asked to connect, so no display library prints its complaint
// (libwayland's about a missing runtime folder, as in a root shell).
TEST(MenuScreenWithoutDisplay, EscapeTypedOnTheTerminalEndsIt) {
  PtySession session(
      {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "XDG_RUNTIME_DIR", program}, "",
      repository);
  ASSERT_TRUE(session.wait_for("Press 1-4 to select..."));
  session.send("2");
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(session.wait_exit(0ms)) << "ended before Escape";
  session.send("\x1b");
  const auto status = session.wait_exit(3s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(printed_after_menu(session.output()), "");
  EXPECT_EQ(settings_text(session.settings()), settings_text(session.settings_before()));
}

}  // namespace
}  // namespace kv
