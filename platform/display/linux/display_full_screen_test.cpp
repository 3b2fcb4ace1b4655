/*
 * Runs the display at depths 16 and 32 against X servers named by environment variables, checking
 * through a separate X client. The checks cover the screen mode, the pixels shown, window
 * placement, pointer queries across form toggles, and the desktop mode's return on close, on exit
 * and on fatal signals. Each test opens its server through open_on, and TearDown closes the
 * display, puts DISPLAY back and compares the desktop with the size recorded before opening.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/console/console.h"
#include "platform/display/display.h"
#include "tests/support/display_testing.h"
#include "tests/support/x_client.h"

namespace kv {
namespace {

using xtest::Rect;
using xtest::XClient;

// Turns a page pixel at (x, y) into 0xRRGGBB as the X server reads it back, using a row width of
// 800.
std::uint32_t shown(const std::vector<std::uint8_t>& page, int depth, int x, int y) {
  const std::size_t i = static_cast<std::size_t>(y) * 800 + x;
  // The low byte is blue, and the fourth (alpha) byte is dropped.
  if (depth == 32) return (page[i * 4] | page[i * 4 + 1] << 8 | page[i * 4 + 2] << 16);
  const std::uint32_t p = page[i * 2] | page[i * 2 + 1] << 8;
  // Expands RGB565. For example, green 0x07E0 becomes 0x07E0 << 5 = 0xFC00, and blue 0x1F becomes
  // 0xF8, with the low bits left zero.
  return (p & 0xF800) << 8 | (p & 0x07E0) << 5 | (p & 0x1F) << 3;
}

// Full screen on an Xorg server that can switch modes, named by the test command.
class FullScreen : public ::testing::TestWithParam<int> {
 protected:
  // Tests return at once when this fails them.
  void open_on(const char* variable) {
    // The variable's absence fails the test at once, and the caller returns on HasFatalFailure.
    const char* display = std::getenv(variable);
    ASSERT_TRUE(display) << variable << " names no mode-switching X server (scripts/test.sh starts one)";
    display_ = display;
    const char* before = std::getenv("DISPLAY");
    saved_ = before ? before : "";
    // open_display connects through DISPLAY, so it is pointed at the test server. The earlier
    // value is saved for TearDown.
    setenv("DISPLAY", display, 1);
    x_ = std::make_unique<XClient>(display);
    ASSERT_TRUE(x_->connected());
    // Recorded before any opening, as the mode to come back to.
    desktop_ = desktop();
  }
  Rect desktop() const { return x_->screen(); }

  void TearDown() override {
    // Closed first, so the desktop's mode is back before it is compared.
    close_display();
    if (!display_.empty()) {
      setenv("DISPLAY", saved_.c_str(), 1);
      EXPECT_EQ(desktop().width, desktop_.width) << "desktop mode restored";
      EXPECT_EQ(desktop().height, desktop_.height);
    }
  }

  // Draws a picture on page 1 and shows it.
  void show_picture() {
    auto image = create_image(800, 600);
    ASSERT_TRUE(image.has_value());
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        // Red follows x, green follows y, and blue is 0x80. For example, x = 300 gives red 300 &
        // 0xFF = 0x2C.
        const std::uint32_t colour = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x80;
        // A 16-bit image needs the colour converted to 16 bits.
        if (GetParam() == 16)
          reinterpret_cast<std::uint16_t*>(image->row(y))[x] = colour_to_16(colour);
        else
          reinterpret_cast<std::uint32_t*>(image->row(y))[x] = colour;
      }
    // Draws on page 1 while page 0 is shown, then shows page 1.
    select_pages(1, 0);
    ASSERT_TRUE(keyed_copy(*image, 0, 0));
    select_pages(0, 1);
  }

  // The screen's rows [top, top + 600) show page 1, every other row is black.
  void expect_screen_shows_page_from(int top) {
    const auto page = testing::page_pixels(1);
    const Rect screen = desktop();
    std::vector<std::uint32_t> pixels;
    auto matches = [&] {
      pixels = x_->read_pixels(None, screen);
      for (int y = 0; y < screen.height; ++y)
        for (int column = 0; column < screen.width; ++column) {
          // Columns past 800 and rows outside the band must be black.
          const bool on_page = y >= top && y < top + 600 && column < 800;
          const std::uint32_t expected = on_page ? shown(page, GetParam(), column, y - top) : 0;
          if (pixels[y * screen.width + column] != expected) return false;
        }
      return true;
    };
    // Polled, because presentation reaches the screen later on its own thread.
    EXPECT_TRUE(xtest::wait_until(matches, 2.0));
  }

  std::string display_, saved_;
  std::unique_ptr<XClient> x_;
  Rect desktop_;
};

TEST_P(FullScreen, SwitchesTo800x600AndShowsThePage) {
  open_on("KV_FULLSCREEN_DISPLAY");
  if (HasFatalFailure()) return;
  ASSERT_EQ(open_display(800, 600, GetParam(), 2, 1, 0), 0);
  const Rect mode = desktop();
  EXPECT_EQ(mode.width, 800);
  EXPECT_EQ(mode.height, 600);
  show_picture();
  expect_screen_shows_page_from(0);
}

TEST_P(FullScreen, WithoutAn800x600ModeTheTallerModeCentresThePage) {
  open_on("KV_TALL_MODES_DISPLAY");
  if (HasFatalFailure()) return;
  ASSERT_EQ(open_display(800, 600, GetParam(), 2, 1, 0), 0);
  const Rect mode = desktop();
  EXPECT_EQ(mode.width, 800);
  EXPECT_EQ(mode.height, 768);
  show_picture();
  // 84 is (768 − 600) / 2, the page centred in the taller mode.
  expect_screen_shows_page_from(84);
}

TEST_P(FullScreen, TheExitStepRestoresTheDesktopMode) {
  open_on("KV_FULLSCREEN_DISPLAY");
  if (HasFatalFailure()) return;
  int seen[2];
  ASSERT_EQ(pipe(seen), 0);
  const pid_t child = fork();
  // The child opens full screen and blocks on the pipe. std::exit then runs the exit steps, and
  // TearDown checks the mode came back.
  if (child == 0) {
    if (open_display(800, 600, GetParam(), 2, 1, 0) != 0) _exit(2);
    char byte = 0;
    if (read(seen[0], &byte, 1) != 1) _exit(3);  // until the test has seen the mode
    std::exit(0);
  }
  EXPECT_TRUE(xtest::wait_until([&] { return desktop().width == 800; }));
  ASSERT_EQ(write(seen[1], "s", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_P(FullScreen, AltEnterSwitchesBetweenWindowAndFullScreenKeepingThePages) {
  open_on("KV_FULLSCREEN_DISPLAY");
  if (HasFatalFailure()) return;
  ASSERT_EQ(open_display(800, 600, GetParam(), 2, 0, 0), 0);
  show_picture();
  // Work and visible page both 1, which packs to 1 × 256 + 1 = 257.
  select_pages(1, 1);
  XClient& x = *x_;
  auto alt_enter = [&] {
    x.key("Alt_L", true);
    x.tap("Return");
    x.key("Alt_L", false);
  };
  set_title("Kestovaria");
  ASSERT_TRUE(x.find_window("Kestovaria").has_value());

  alt_enter();
  ASSERT_TRUE(xtest::wait_until([&] { return desktop().width == 800; }));
  EXPECT_EQ(testing::current_selection(), 257);
  expect_screen_shows_page_from(0);

  alt_enter();
  ASSERT_TRUE(xtest::wait_until([&] { return desktop().width == desktop_.width; }));
  EXPECT_EQ(testing::current_selection(), 257);
  const auto window = x.find_window("Kestovaria");
  ASSERT_TRUE(window.has_value());
  // Back as a window, its client area is again 800 wide.
  EXPECT_EQ(x.client_geometry(*window).width, 800);
}

// After Alt+Enter the display is re-opened in the other form, and every rule
// holds as for one just opened: full screen sets the mode and shows the page;
// a window is placed as the first one was, and the pointer query follows the
// pointer in and out of its client area. Both ways, several times in a row.
TEST_P(FullScreen, AToggledFormIsANewOneInEveryRule) {
  open_on("KV_FULLSCREEN_DISPLAY");
  if (HasFatalFailure()) return;
  XClient& x = *x_;
  const auto alt_enter = [&] {
    const auto window = x.find_window("Kestovaria");
    ASSERT_TRUE(window.has_value());
    // Focused so that the key presses go to this window.
    x.focus(*window);
    x.key("Alt_L", true);
    x.tap("Return");
    x.key("Alt_L", false);
  };
  const auto expect_full_screen = [&] {
    ASSERT_TRUE(xtest::wait_until([&] { return desktop().width == 800; }));
    EXPECT_EQ(desktop().height, 600);
    expect_screen_shows_page_from(0);
  };
  const auto expect_window = [&] {
    ASSERT_TRUE(xtest::wait_until([&] { return desktop().width == desktop_.width; }));
    const auto window = x.find_window("Kestovaria");
    ASSERT_TRUE(window.has_value());
    x.focus(*window);
    const Rect client = x.client_geometry(*window);
    EXPECT_EQ(client.width, 800);
    // Centred, e.g. a 1920 × 1080 desktop puts the client at (560, 240).
    EXPECT_EQ(client.x, (desktop_.width - 800) / 2);
    EXPECT_EQ(client.y, (desktop_.height - 600) / 2);
    PointerState pointer;
    x.move_pointer(client.x + 200, client.y + 100);
    EXPECT_TRUE(xtest::wait_until([&] { return query_pointer(pointer) && pointer.x == 200 && pointer.y == 100; }));
    x.move_pointer(client.x + 900, client.y + 100);
    // x + 900 lies past the 800-wide client area, so the query fails.
    EXPECT_TRUE(xtest::wait_until([&] { return !query_pointer(pointer); })) << "the pointer left";
    x.move_pointer(client.x + 300, client.y + 50);
    EXPECT_TRUE(xtest::wait_until([&] { return query_pointer(pointer) && pointer.x == 300 && pointer.y == 50; }));
  };

  for (const bool starts_full_screen : {false, true}) {
    SCOPED_TRACE(starts_full_screen ? "from full screen" : "from a window");
    ASSERT_EQ(testing::open_window_display(GetParam(), starts_full_screen), 0);
    set_title("Kestovaria");
    show_picture();
    for (int round = 0; round < 2; ++round) {
      alt_enter();
      starts_full_screen ? expect_window() : expect_full_screen();
      alt_enter();
      starts_full_screen ? expect_full_screen() : expect_window();
    }
    // Closed after each form, so the next form starts from a fresh opening.
    close_display();
  }
}

// The X server would keep 800 x 600 after its client died.
TEST_P(FullScreen, EndingBySignalRestoresTheDesktopMode) {
  open_on("KV_FULLSCREEN_DISPLAY");
  if (HasFatalFailure()) return;
  for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      // A zero core limit, so signals such as SIGQUIT leave no core file.
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      console_escape_typed();  // the console's signal handling, as after the chooser
      if (open_display(800, 600, GetParam(), 2, 1, 0) != 0) _exit(2);
      if (write(ready[1], "r", 1) != 1) _exit(3);
      // Waits until the parent's signal arrives.
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_EQ(desktop().width, 800);
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    // The child must die by the signal itself, not by exit, and still leave the desktop's mode
    // restored.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(desktop().width, desktop_.width);
    EXPECT_EQ(desktop().height, desktop_.height);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, FullScreen, ::testing::Values(16, 32));

}  // namespace
}  // namespace kv
