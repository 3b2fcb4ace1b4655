// The Windows build under Wine with a display, as a player meets it: chosen at
// its console, its window on Xvfb with a window manager or full screen on the
// X server that switches modes, read back from the X server and driven by X
// input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/picture/image.h"
#include "platform/picture/picture_file.h"
#include "tests/support/menu_pixels.h"
#include "tests/support/wine_session.h"
#include "tests/support/x_client.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using xtest::Rect;

const std::string repository = KESTOVARIA_SOURCE_DIR;
constexpr int width = 800, height = 600;
const char* const title = "Kestovaria";

// Page pixels of the cursor image placed at (left, top) that differ on screen;
// the title is drawn over it.
int cursor_mismatches(const std::vector<std::uint32_t>& pixels, const Image& cursor, int left, int top, int depth) {
  int mismatches = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int px = left + x, py = top + y;
      if (px < 0 || py < 0 || px >= width || py >= height || expected::title_pixel(px, py, depth)) continue;
      const auto shown = expected::shown(cursor, x, y);
      if (shown && pixels[py * width + px] != *shown) ++mismatches;
    }
  return mismatches;
}

// The program chosen at one depth, window or full screen, on one X server.
class WineDisplay : public ::testing::TestWithParam<int> {
 protected:
  int depth() const { return GetParam(); }

  void load_pictures() {
    menu = Image::create(width, height, depth());
    cursor = Image::create(48, 48, depth());
    ASSERT_TRUE(load_picture(*menu, repository + "/gfx/mainmenu.bmp"));
    ASSERT_TRUE(load_picture(*cursor, repository + "/gfx/cursor.bmp"));
  }

  void choose(const std::string& display, bool full_screen, const std::string& prefix = {}) {
    wine.emplace(WineOptions{.display = display, .prefix = prefix});
    ASSERT_TRUE(wine->wait_for_rows(menu_rows(), 20s)) << wine->screen_text();
    wine->send_keys({std::to_string((full_screen ? 3 : 1) + (depth() == 32))});
  }

  // Escape held in the focused window for a few presentation passes.
  void hold_escape(xtest::XClient& x) {
    x.key("Escape", true);
    std::this_thread::sleep_for(150ms);
    x.key("Escape", false);
  }

  std::optional<Image> menu, cursor;
  std::optional<WineSession> wine;
};

class WineWindow : public WineDisplay {};

// The window: its caption, size and place, the settled menu screen exact, the
// cursor under the pointer and the system pointer hidden only over the page,
// close requests ignored, and Escape ending with status 0.
TEST_P(WineWindow, ShowsTheMenuScreenExactlyUntilEscape) {
  xtest::XClient x;
  ASSERT_TRUE(x.connected()) << "needs the X server that scripts/test.sh starts";
  load_pictures();
  x.move_pointer(0, 0);
  choose(std::getenv("DISPLAY"), false);
  const auto found = x.find_window(title, 20.0);
  ASSERT_TRUE(found) << "no window titled " << title << "\n" << wine->screen_text();
  const Window window = *found;
  const Rect client = x.client_geometry(window);
  EXPECT_EQ(client.width, width);
  EXPECT_EQ(client.height, height);
  // The frame on X is the window manager's, not Windows' own, so it may be a
  // few pixels off the Windows frame whose corner is centred (the display's
  // test under Wine checks that corner); the client area is centred within them.
  const Rect screen = x.screen(), frame = x.frame_geometry(window);
  EXPECT_NEAR(frame.x, (screen.width - width) / 2, 4);
  EXPECT_NEAR(frame.y, (screen.height - height) / 2, 4);
  EXPECT_GT(client.y, frame.y) << "a title bar above the client area";

  const auto pixels = [&] { return x.read_pixels(window, {0, 0, width, height}); };
  EXPECT_TRUE(xtest::wait_until([&] { return pixels() == expected::settled_screen(*menu, *cursor, -25, -25); }, 10.0));

  x.focus(window);
  ASSERT_TRUE(xtest::wait_until([&] { return x.focused() == window; }));
  const auto cursor_at = [&](int pointer_x, int pointer_y) {
    x.move_pointer(client.x + pointer_x, client.y + pointer_y);
    return xtest::wait_until(
        [&] { return cursor_mismatches(pixels(), *cursor, pointer_x - 24, pointer_y - 24, depth()) == 0; });
  };
  EXPECT_TRUE(cursor_at(400, 300));
  EXPECT_TRUE(cursor_at(410, 305));
  EXPECT_TRUE(xtest::wait_until([&] { return !x.pointer_shown(); }));
  // Over the title bar: the cursor in the corner, the system's pointer shown.
  x.move_pointer(client.x + 400, client.y - 10);
  EXPECT_TRUE(xtest::wait_until([&] { return cursor_mismatches(pixels(), *cursor, -25, -25, depth()) == 0; }));
  EXPECT_TRUE(x.pointer_shown());

  x.request_close(window);
  EXPECT_TRUE(cursor_at(300, 200)) << "still drawing after a close request";
  EXPECT_FALSE(wine->wait_exit(0ms));
  EXPECT_EQ(x.windows_named(title).size(), 1u);

  hold_escape(x);
  EXPECT_EQ(wine->wait_exit(), 0);
  EXPECT_TRUE(x.windows_named(title).empty());
  EXPECT_EQ(wine->settings_after(), wine->settings_before());
}

INSTANTIATE_TEST_SUITE_P(Depths, WineWindow, ::testing::Values(16, 32),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// The Windows zip as a player unpacks it, into a folder of their own: the
// program started there finds its pictures beside it.
TEST_P(WineWindow, TheUnpackedZipShowsTheMenuScreenUntilEscape) {
  xtest::XClient x;
  ASSERT_TRUE(x.connected()) << "needs the X server that scripts/test.sh starts";
  load_pictures();
  char unpacked[] = "/tmp/kv-zip-XXXXXX";
  ASSERT_TRUE(mkdtemp(unpacked));
  const std::string unpack = std::string("cd ") + unpacked + " && cmake -E tar xf " KESTOVARIA_WINDOWS_ZIP;
  ASSERT_EQ(std::system(unpack.c_str()), 0) << "cmake --build build-windows --target package makes the zip";
  x.move_pointer(0, 0);
  wine.emplace(WineOptions{.display = std::getenv("DISPLAY"),
                           .folder = std::string(unpacked) + "/" KESTOVARIA_ZIP_FOLDER});
  ASSERT_TRUE(wine->wait_for_rows(menu_rows(), 20s)) << wine->screen_text();
  wine->send_keys({depth() == 16 ? "1" : "2"});
  const auto found = x.find_window(title, 20.0);
  ASSERT_TRUE(found) << wine->screen_text();
  EXPECT_TRUE(xtest::wait_until(
      [&] { return x.read_pixels(*found, {0, 0, width, height}) == expected::settled_screen(*menu, *cursor, -25, -25); },
      10.0));
  x.focus(*found);
  ASSERT_TRUE(xtest::wait_until([&] { return x.focused() == *found; }));
  hold_escape(x);
  EXPECT_EQ(wine->wait_exit(), 0);
  std::filesystem::remove_all(unpacked);
}

class WineFullScreen : public WineDisplay {};

// Full screen: 800 × 600 at the depth, the settled screen exact with the
// cursor under the pointer, and the desktop's mode back after Escape and
// after Ctrl+C at the console.
TEST_P(WineFullScreen, ShowsTheMenuScreenExactlyAndGivesTheModeBack) {
  const char* display = std::getenv("KV_FULLSCREEN_DISPLAY");
  const char* prefix = std::getenv("KV_FULLSCREEN_WINEPREFIX");
  ASSERT_TRUE(display && prefix) << "KV_FULLSCREEN_DISPLAY and KV_FULLSCREEN_WINEPREFIX name no mode-switching "
                                    "X server and its Wine prefix (scripts/test.sh makes both)";
  xtest::XClient x(display);
  ASSERT_TRUE(x.connected());
  load_pictures();
  const Rect desktop = x.screen();
  const auto desktop_back = [&] {
    return xtest::wait_until(
        [&] { return x.screen().width == desktop.width && x.screen().height == desktop.height; }, 3.0);
  };
  for (const bool by_escape : {true, false}) {
    SCOPED_TRACE(by_escape ? "Escape" : "Ctrl+C");
    x.move_pointer(700, 100);
    choose(display, true, prefix);
    ASSERT_TRUE(xtest::wait_until([&] { return x.screen().width == width && x.screen().height == height; }, 20.0))
        << wine->screen_text();
    const auto found = x.find_window(title, 10.0);
    ASSERT_TRUE(found);
    x.focus(*found);
    const auto expected = expected::settled_screen(*menu, *cursor, 676, 76);
    EXPECT_TRUE(xtest::wait_until([&] { return x.read_pixels(None, {0, 0, width, height}) == expected; }, 10.0));

    if (by_escape) {
      hold_escape(x);
      EXPECT_EQ(wine->wait_exit(), 0);
    } else {
      wine->send_keys({"C-c"});
      EXPECT_TRUE(wine->wait_exit(5s));
    }
    EXPECT_TRUE(desktop_back()) << x.screen().width << " x " << x.screen().height;
    EXPECT_EQ(wine->settings_after(), wine->settings_before());
    wine.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, WineFullScreen, ::testing::Values(16, 32),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// A crash in full screen: the guardian's exception handler gives the desktop
// its mode back and ends the process, where Wine itself would leave the mode
// and hold the process in its debugger.
TEST(WineCrash, InFullScreenTheModeComesBack) {
  const char* display = std::getenv("KV_FULLSCREEN_DISPLAY");
  const char* prefix = std::getenv("KV_FULLSCREEN_WINEPREFIX");
  ASSERT_TRUE(display && prefix) << "KV_FULLSCREEN_DISPLAY and KV_FULLSCREEN_WINEPREFIX name no mode-switching "
                                    "X server and its Wine prefix (scripts/test.sh makes both)";
  xtest::XClient x(display);
  ASSERT_TRUE(x.connected());
  const Rect desktop = x.screen();
  const std::string command = std::string("DISPLAY=") + display + " WINEPREFIX=" + prefix +
                              " WINEDEBUG=-all timeout 20 wine " KESTOVARIA_WINDOWS_FAULT " >/dev/null 2>&1";
  auto run = std::async(std::launch::async, [&] { return std::system(command.c_str()); });
  EXPECT_TRUE(xtest::wait_until([&] { return x.screen().width == width; }, 15.0)) << "never in full screen";
  const int status = run.get();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 124) << "held after the crash";
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_TRUE(xtest::wait_until(
      [&] { return x.screen().width == desktop.width && x.screen().height == desktop.height; }, 3.0));
}

}  // namespace
}  // namespace kv
