// The whole program as a player meets it: chosen on a pseudo-terminal, shown in
// a window or full screen on the test's X servers under each window manager,
// read back from the screen, driven by X input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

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

// A window manager the program is tried under, with the variables naming its
// two X servers, which scripts/test.sh starts: an Xvfb for windows and an Xorg
// server that switches modes, for full screen.
struct Desktop {
  const char* window_manager;
  const char* window_display;
  const char* full_screen_display;
};
const Desktop desktops[] = {
    {"Openbox", "DISPLAY", "KV_OPENBOX_FULLSCREEN_DISPLAY"},
    {"Mutter", "KV_MUTTER_DISPLAY", "KV_MUTTER_FULLSCREEN_DISPLAY"},
    {"Xfwm4", "KV_XFWM4_DISPLAY", "KV_XFWM4_FULLSCREEN_DISPLAY"},
};
void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.window_manager; }

// The display a variable names. Unset, the test fails, and the name returned
// is no server's, so that nothing runs on the default display by mistake.
std::string display_named(const char* variable) {
  const char* display = std::getenv(variable);
  EXPECT_TRUE(display && *display) << variable << " names no X server (scripts/test.sh starts it)";
  return display && *display ? display : "unset";
}

using DesktopAndDepth = std::tuple<Desktop, int>;
std::string desktop_and_depth_name(const ::testing::TestParamInfo<DesktopAndDepth>& info) {
  return std::string(std::get<0>(info.param).window_manager) + "_Depth" + std::to_string(std::get<1>(info.param));
}
const auto every_desktop_and_depth = ::testing::Combine(::testing::ValuesIn(desktops), ::testing::Values(16, 32));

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
class MenuScreen : public ::testing::TestWithParam<DesktopAndDepth> {
 protected:
  int depth() const { return std::get<1>(GetParam()); }

  void SetUp() override {
    load_pictures();
    if (!HasFatalFailure()) open_window({program});
  }

  void load_pictures() {
    ASSERT_TRUE(x.connected()) << "needs the X server that scripts/test.sh starts";
    menu = Image::create(width, height, depth());
    cursor = Image::create(48, 48, depth());
    ASSERT_TRUE(load_picture(*menu, repository + "/gfx/mainmenu.bmp"));
    ASSERT_TRUE(load_picture(*cursor, repository + "/gfx/cursor.bmp"));
  }

  // Starts `argv` on a new terminal, types `command` (for a shell) and then the choice.
  void open_window(std::vector<std::string> argv, const std::string& command = {}) {
    // The pointer starts outside where the window will be.
    x.move_pointer(0, 0);
    argv.insert(argv.begin(), {"/usr/bin/env", "DISPLAY=" + server});
    session.emplace(std::move(argv), "", repository);
    session->send(command);
    ASSERT_TRUE(session->wait_for("Press 1-4 to select..."));
    session->send(depth() == 16 ? "1" : "2");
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
        if (px < 0 || py < 0 || px >= width || py >= height || expected::title_pixel(px, py, depth())) continue;
        const auto shown = expected::shown(*cursor, x, y);
        if (shown && pixels[py * width + px] != *shown) ++mismatches;
      }
    }
    return mismatches;
  }

  const std::string server = display_named(std::get<0>(GetParam()).window_display);
  xtest::XClient x{server.c_str()};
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
  const int step = depth() == 16 ? 8 : 1;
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

INSTANTIATE_TEST_SUITE_P(Desktops, MenuScreen, every_desktop_and_depth, desktop_and_depth_name);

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

INSTANTIATE_TEST_SUITE_P(Desktops, TypedInTheTerminal,
                         ::testing::Combine(::testing::ValuesIn(desktops), ::testing::Values(16)),
                         desktop_and_depth_name);

// On the X server that can switch modes: a program killed in full screen cannot
// put the desktop's mode back, so its guardian does.
class MenuScreenFullScreen : public ::testing::TestWithParam<Desktop> {};

TEST_P(MenuScreenFullScreen, KilledByASignalTheDesktopModeComesBack) {
  const std::string display = display_named(GetParam().full_screen_display);
  xtest::XClient x(display.c_str());
  ASSERT_TRUE(x.connected());
  const Rect desktop = x.screen();
  struct Case {
    int signal;
    const char* choice;
  };
  for (const Case c : {Case{SIGSEGV, "3"}, Case{SIGABRT, "4"}, Case{SIGKILL, "3"}, Case{SIGKILL, "4"}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + " choosing " + c.choice);
    PtySession session({"/usr/bin/env", "DISPLAY=" + display, program}, "", repository);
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

INSTANTIATE_TEST_SUITE_P(Desktops, MenuScreenFullScreen, ::testing::ValuesIn(desktops),
                         [](const auto& info) { return std::string(info.param.window_manager); });

// On the X server that can switch modes: Alt+Enter to full screen and back. A
// player who moves the mouse as soon as the desktop's mode is back finds the
// pointer where they put it, and the new window follows it out and in as the
// first did.
class MenuScreenToggled : public ::testing::TestWithParam<DesktopAndDepth> {};

TEST_P(MenuScreenToggled, AWindowBackFromFullScreenShowsTheCursorWhereThePointerIs) {
  const std::string display = display_named(std::get<0>(GetParam()).full_screen_display);
  const int depth = std::get<1>(GetParam());
  xtest::XClient x(display.c_str());
  ASSERT_TRUE(x.connected());
  const Rect desktop = x.screen();
  auto menu = Image::create(width, height, depth);
  auto cursor = Image::create(48, 48, depth);
  ASSERT_TRUE(load_picture(*menu, repository + "/gfx/mainmenu.bmp"));
  ASSERT_TRUE(load_picture(*cursor, repository + "/gfx/cursor.bmp"));
  // Above the window, and in full screen kept in the page's top-right corner.
  x.move_pointer(desktop.width - 1, 0);

  PtySession session({"/usr/bin/env", "DISPLAY=" + display, program}, "", repository);
  ASSERT_TRUE(session.wait_for("Press 1-4 to select..."));
  session.send(depth == 16 ? "1" : "2");
  std::optional<Window> window;
  const auto screen = [&] { return x.read_pixels(*window, {0, 0, width, height}); };
  // The cursor image with its top-left at (left, top), the settled picture
  // around it over the 48 × 48 square there, clipped to the page.
  const auto cursor_at = [&](int left, int top) {
    const auto expected = expected::settled_screen(*menu, *cursor, left, top);
    return xtest::wait_until([&] {
      const auto pixels = screen();
      for (int y = std::max(top, 0); y < std::min(top + 48, height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + 48, width); ++x)
          if (pixels[y * width + x] != expected[y * width + x]) return false;
      return true;
    });
  };
  const auto alt_enter = [&] {
    window = x.find_window(title);
    ASSERT_TRUE(window);
    x.focus(*window);
    x.key("Alt_L", true);
    x.tap("Return");
    x.key("Alt_L", false);
  };
  alt_enter();
  ASSERT_TRUE(xtest::wait_until([&] { return x.screen().width == width; }));
  // In full screen, over where the window will be once back.
  const std::array<int, 2> in_full_screen{300, 330};
  window = x.find_window(title);
  ASSERT_TRUE(window);
  x.move_pointer(in_full_screen[0], in_full_screen[1]);
  EXPECT_TRUE(cursor_at(in_full_screen[0] - 24, in_full_screen[1] - 24));

  alt_enter();
  ASSERT_TRUE(xtest::wait_until([&] { return x.screen().width == desktop.width; }));
  const std::array<int, 2> corner{desktop.width - 1, 0};
  x.move_pointer(corner[0], corner[1]);
  window = x.find_window(title);
  ASSERT_TRUE(window);
  x.focus(*window);
  const Rect client = x.client_geometry(*window);
  EXPECT_EQ(x.pointer_position(), corner) << "the pointer was moved";

  // Outside: the cursor's bottom-right 23 × 23 pixels in the corner, and the
  // settled picture exact but where the cursor was in full screen, whose
  // trail settles a little differently.
  const auto expected_outside = expected::settled_screen(*menu, *cursor, -25, -25);
  const auto where_cursor_was = [&](int x, int y) {
    return (x >= width - 25 && y < 24) || (std::abs(x - in_full_screen[0]) <= 24 && std::abs(y - in_full_screen[1]) <= 24);
  };
  EXPECT_TRUE(xtest::wait_until([&] {
    const auto pixels = screen();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (!where_cursor_was(x, y) && pixels[y * width + x] != expected_outside[y * width + x]) return false;
    return true;
  }));

  // Inside: the cursor at the pointer less 24; and out again.
  x.move_pointer(client.x + 300, client.y + 200);
  EXPECT_TRUE(cursor_at(276, 176));
  x.move_pointer(corner[0], corner[1]);
  EXPECT_TRUE(cursor_at(-25, -25));
}

INSTANTIATE_TEST_SUITE_P(Desktops, MenuScreenToggled, every_desktop_and_depth, desktop_and_depth_name);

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
