// The whole program on a Wayland compositor, the weston that the test command
// starts, looked at on the compositor's own screen as a player sees it.
// Through XWayland, full screen fills the output with the page scaled up, its
// aspect kept, and a window is the same window as on any X server; with no X
// server, the program opens the display on the compositor itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/picture/image.h"
#include "platform/picture/picture_file.h"
#include "tests/support/menu_pixels.h"
#include "tests/support/process_usage.h"
#include "tests/support/pty_session.h"
#include "tests/support/x_client.h"

namespace kv {
namespace {

using xtest::Rect;

const std::string program = KESTOVARIA_PROGRAM;
const std::string repository = KESTOVARIA_SOURCE_DIR;
constexpr int output_width = 1280, output_height = 1024;
// The page scaled by 1.6 fills the output's width, with 32 black rows above and below.
constexpr Rect scaled_page{0, 32, 1280, 960};
constexpr int cell = 64, page_cell = 40;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

int channel(std::uint32_t pixel, int shift) { return int(pixel >> shift & 0xFF); }

class OnCompositor : public ::testing::Test {
 protected:
  // The pictures at `depth`, and the compositor showing none of the program's
  // (a window of an earlier test may take a moment to go).
  void prepare(int depth) {
    ASSERT_TRUE(screen.connected()) << "KV_COMPOSITOR_SCREEN: scripts/test.sh starts weston";
    menu = Image::create(expected::width, expected::height, depth);
    cursor = Image::create(48, 48, depth);
    ASSERT_TRUE(load_picture(*menu, repository + "/gfx/mainmenu.bmp"));
    ASSERT_TRUE(load_picture(*cursor, repository + "/gfx/cursor.bmp"));
    park_pointer();
    const auto page = expected::settled_screen(*menu, *cursor, -25, -25);
    ASSERT_TRUE(xtest::wait_until([&] { return cells_off(page) != 0 && !find_page(page); }));
  }

  void TearDown() override {
    if (session) kill(session->pid(), SIGKILL);
  }

  // Over the compositor's panel, or the black above a scaled page: outside the client area.
  void park_pointer() { point_at(output_width / 2, 2); }

  // Weston's pointer to (x, y) of its output: entering its window from the
  // strip beside it sets where weston's pointer is, which it otherwise only
  // moves by the X pointer's moves.
  void point_at(int x, int y) {
    screen.move_pointer(output_width + 16, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    screen.move_pointer(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  void click_at(int x, int y) {
    point_at(x, y);
    XTestFakeButtonEvent(screen.display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(screen.display(), 1, False, CurrentTime);
    screen.sync();
  }

  void start(std::vector<std::string> environment, const char* key) {
    std::vector<std::string> argv{"/usr/bin/env"};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.push_back(program);
    session.emplace(argv, "", repository);
    ASSERT_TRUE(session->wait_for("Press 1-4 to select..."));
    session->send(key);
  }

  std::vector<std::uint32_t> output() { return screen.read_pixels(None, {0, 0, output_width, output_height}); }

  // Cells of the scaled page whose average colour is off the expected page's by
  // more than rounding; the rows above and below must be black but for the
  // compositor's pointer, which shows over them.
  int cells_off(const std::vector<std::uint32_t>& expected_page) {
    const auto pixels = output();
    int off = 0;
    int left = output_width, top = output_height, right = -1, bottom = -1;
    for (int y = 0; y < output_height; ++y) {
      if (y >= scaled_page.y && y < scaled_page.y + scaled_page.height) continue;
      for (int x = 0; x < output_width; ++x)
        if (pixels[std::size_t(y) * output_width + x] != 0) {
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x), bottom = std::max(bottom, y);
        }
    }
    off += right - left >= 48 || bottom - top >= 48;
    for (int cy = 0; cy < scaled_page.height / cell; ++cy)
      for (int cx = 0; cx < scaled_page.width / cell; ++cx)
        for (int shift : {0, 8, 16}) {
          long shown = 0, wanted = 0;
          for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
              shown += channel(pixels[std::size_t(scaled_page.y + cy * cell + y) * output_width + cx * cell + x], shift);
          for (int y = 0; y < page_cell; ++y)
            for (int x = 0; x < page_cell; ++x)
              wanted += channel(expected_page[std::size_t(cy * page_cell + y) * expected::width + cx * page_cell + x], shift);
          off += std::abs(double(shown) / (cell * cell) - double(wanted) / (page_cell * page_cell)) > 3.0;
        }
    return off;
  }

  // Where the settled page shows on the compositor's screen, found by its middle row.
  std::optional<std::array<int, 2>> find_page(const std::vector<std::uint32_t>& page) {
    const auto pixels = output();
    const std::uint32_t* row = page.data() + std::size_t{300} * expected::width;
    for (int y = 300; y < output_height - 300; ++y)
      for (int x = 0; x + expected::width <= output_width; ++x)
        if (std::equal(row, row + expected::width, pixels.begin() + std::ptrdiff_t(y) * output_width + x)) {
          for (int py = 0; py < expected::height; ++py)
            if (!std::equal(page.begin() + std::ptrdiff_t(py) * expected::width,
                            page.begin() + std::ptrdiff_t(py + 1) * expected::width,
                            pixels.begin() + std::ptrdiff_t(y - 300 + py) * output_width + x))
              return std::nullopt;
          return std::array{x, y - 300};
        }
    return std::nullopt;
  }

  xtest::XClient screen{variable("KV_COMPOSITOR_SCREEN").c_str()};
  std::optional<Image> menu, cursor;
  std::optional<PtySession> session;
};

class CompositorFullScreen : public OnCompositor, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { prepare(GetParam()); }
};

// Full screen asks the X server for 800 × 600; XWayland grants it to the
// program, but the compositor gives the window its output's size.
TEST_P(CompositorFullScreen, ThroughXWaylandFillsTheOutputWithThePageScaled) {
  start({"-u", "WAYLAND_DISPLAY", "DISPLAY=" + variable("KV_XWAYLAND_DISPLAY")}, GetParam() == 16 ? "3" : "4");
  const auto corner = expected::settled_screen(*menu, *cursor, -25, -25);
  EXPECT_TRUE(xtest::wait_until([&] { return cells_off(corner) == 0; }, 8.0)) << cells_off(corner);

  // Over the page the cursor is under the pointer, mapped back to page pixels.
  xtest::XClient xwayland(variable("KV_XWAYLAND_DISPLAY").c_str());
  point_at(output_width / 2, output_height / 2);
  EXPECT_TRUE(xtest::wait_until([&] {
    const auto [x, y] = xwayland.pointer_position();
    const int page_x = x * 800 / scaled_page.width, page_y = (y - scaled_page.y) * 600 / scaled_page.height;
    return cells_off(expected::settled_screen(*menu, *cursor, page_x - 24, page_y - 24)) == 0;
  }, 8.0));
}

TEST_P(CompositorFullScreen, WithoutAnXServerFillsTheOutputNatively) {
  start({"-u", "DISPLAY", "WAYLAND_DISPLAY=" + variable("KV_WAYLAND_DISPLAY")}, GetParam() == 16 ? "3" : "4");
  const auto corner = expected::settled_screen(*menu, *cursor, -25, -25);
  EXPECT_TRUE(xtest::wait_until([&] { return cells_off(corner) == 0; }, 8.0)) << cells_off(corner);
}

INSTANTIATE_TEST_SUITE_P(Depths, CompositorFullScreen, ::testing::Values(16, 32),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// A window is exactly the window any X server shows, wherever the compositor puts it.
TEST_F(OnCompositor, AWindowThroughXWaylandIsTheSameAsOnAnyXServer) {
  prepare(32);
  start({"-u", "WAYLAND_DISPLAY", "DISPLAY=" + variable("KV_XWAYLAND_DISPLAY")}, "2");
  xtest::XClient xwayland(variable("KV_XWAYLAND_DISPLAY").c_str());
  const auto window = xwayland.find_window("Kestovaria");
  ASSERT_TRUE(window);
  // XWayland keeps the last pointer position it saw over an X window, so the
  // cursor may be anywhere on the page: every pixel but those of one cursor
  // image must be exact.
  const Rect client = xwayland.client_geometry(*window);
  const auto page = expected::settled_screen(*menu, *cursor, -48, -48);
  const auto exact_but_the_cursor = [&] {
    const auto pixels = output();
    int left = 800, top = 600, right = -1, bottom = -1;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (pixels[std::size_t(client.y + y) * output_width + client.x + x] != page[std::size_t(y) * 800 + x]) {
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x), bottom = std::max(bottom, y);
        }
    return right - left < 48 && bottom - top < 48;
  };
  EXPECT_TRUE(xtest::wait_until(exact_but_the_cursor, 8.0));
}

class NativeWindow : public OnCompositor, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { prepare(GetParam()); }
};

// With no X server the program speaks to the compositor itself, through
// shared memory and without a 3D stack: the exact window, a title bar above
// it, and no more memory, threads or CPU than through X.
TEST_P(NativeWindow, WithoutAnXServerIsExactTitledAndLean) {
  const auto desktop = output();
  start({"-u", "DISPLAY", "WAYLAND_DISPLAY=" + variable("KV_WAYLAND_DISPLAY")}, GetParam() == 16 ? "1" : "2");
  const auto page = expected::settled_screen(*menu, *cursor, -25, -25);
  std::optional<std::array<int, 2>> corner;
  ASSERT_TRUE(xtest::wait_until([&] { return (corner = find_page(page)).has_value(); }, 8.0));

  // The frame's title bar: the rows just above the page are not the desktop.
  const auto [left, top] = *corner;
  const auto pixels = output();
  int changed = 0, looked = 0;
  for (int y = std::max(top - 16, 0); y < top - 4; ++y)
    for (int x = left; x < left + expected::width; ++x, ++looked)
      changed += pixels[std::size_t(y) * output_width + x] != desktop[std::size_t(y) * output_width + x];
  EXPECT_GT(looked, 0) << "no room above the window for a title bar";
  EXPECT_GT(changed, looked * 9 / 10) << "no title bar above the window";

  const pid_t pid = session->process_named("kestovaria");
  ASSERT_GT(pid, 0);
  constexpr double rest_seconds = 3.0;
  const auto before = testing::thread_cpu_seconds(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(rest_seconds));
  const auto after = testing::thread_cpu_seconds(pid);
  double others = 0;
  for (const auto& [thread, seconds] : after)
    if (thread != pid && before.count(thread)) others += seconds - before.at(thread);
  const long peak_kib = testing::peak_resident_kib(pid);
  RecordProperty("peak_KiB", std::to_string(peak_kib));
  RecordProperty("threads", std::to_string(after.size()));
  RecordProperty("rest_cpu_percent", std::to_string(100 * others / rest_seconds));
  EXPECT_LE(peak_kib * 1024, 32'000'000) << "peak resident memory";
  EXPECT_LE(after.size(), 4u) << "threads";
  EXPECT_LE(others / rest_seconds, 0.02) << "CPU at rest of the threads but the polling one";

  screen.key("Escape", true);
  screen.sync();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  screen.key("Escape", false);
  screen.sync();
  const auto status = session->wait_exit(std::chrono::seconds(3));
  ASSERT_TRUE(status) << "Escape in the window did not end it";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// The frame's close button (at the title bar's right end, as libdecor's cairo
// plugin lays it out) only queues the request; Alt+Enter switches to full
// screen.
TEST_F(OnCompositor, TheNativeWindowKeepsItsRulesForCloseAndAltEnter) {
  prepare(32);
  const auto desktop = output();
  start({"-u", "DISPLAY", "WAYLAND_DISPLAY=" + variable("KV_WAYLAND_DISPLAY")}, "2");
  const auto page = expected::settled_screen(*menu, *cursor, -25, -25);
  std::optional<std::array<int, 2>> corner;
  ASSERT_TRUE(xtest::wait_until([&] { return (corner = find_page(page)).has_value(); }, 8.0));

  // The frame is drawn after the page.
  const int close_x = (*corner)[0] + expected::width - 16, close_y = (*corner)[1] - 12;
  const std::size_t close_at = std::size_t(close_y) * output_width + close_x;
  ASSERT_TRUE(xtest::wait_until([&] { return output()[close_at] != desktop[close_at]; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  click_at(close_x, close_y);
  park_pointer();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(session->wait_exit(std::chrono::milliseconds(0))) << "the close button ended it";
  EXPECT_TRUE(xtest::wait_until([&] { return find_page(page) == corner; }, 5.0))
      << "the close button closed or moved the window";

  screen.key("Alt_L", true);
  screen.key("Return", true);
  screen.sync();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  screen.key("Return", false);
  screen.key("Alt_L", false);
  screen.sync();
  EXPECT_TRUE(xtest::wait_until([&] { return cells_off(page) == 0; }, 8.0)) << "Alt+Enter did not fill the output";
}

INSTANTIATE_TEST_SUITE_P(Depths, NativeWindow, ::testing::Values(16, 32),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

}  // namespace
}  // namespace kv
