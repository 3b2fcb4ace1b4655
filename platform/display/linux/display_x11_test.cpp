/*
 * Tests the X11 display against a running X server, observed through an XClient. The tests cover
 * the caption, size and centring, what the screen shows at each depth and presentation method,
 * which rows reach the server, close requests, pointer and key input, pointer hiding and
 * confinement, a failed full-screen request, failure without a server, and closing at exit. The
 * fixture requires a connection in SetUp and closes the display in TearDown. open_window finds its
 * window by a title the test knows, and expect_screen_shows polls the screen until it matches a
 * page.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/display/display.h"
#include "tests/support/display_testing.h"
#include "tests/support/x_client.h"

namespace kv {
namespace {

using xtest::Rect;
using xtest::XClient;

constexpr const char* title = "Kestovaria";

// Gives the colour a page pixel should show, as 0xRRGGBB. A 32-bit pixel drops its top byte. A
// 16-bit 5-6-5 pixel has each field shifted to the top of its byte with zero low bits, so 0xFFFF
// becomes 0xF80000 | 0xFC00 | 0xF8 = 0xF8FCF8.
std::uint32_t shown(const PixelView& page, int x, int y) {
  if (page.bytes_per_pixel == 4) return reinterpret_cast<const std::uint32_t*>(page.row(y))[x] & 0xFFFFFF;
  const std::uint32_t p = reinterpret_cast<const std::uint16_t*>(page.row(y))[x];
  return (p & 0xF800) << 8 | (p & 0x07E0) << 5 | (p & 0x1F) << 3;
}

// A picture every pixel of which differs from its neighbours.
Image pattern(int width, int height) {
  auto image = create_image(width, height);
  EXPECT_TRUE(image.has_value());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Each channel steps by a different amount and wraps at 256: red by 7 per column, green by 5
      // per row, blue by 3 per column and row. For example, x=2, y=1 gives 0xFF0E0509.
      const std::uint32_t colour = 0xFF000000u | (x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 |
                                   ((x + y) * 3 & 0xFF);
      if (image->bytes_per_pixel() == 2)
        reinterpret_cast<std::uint16_t*>(image->row(y))[x] = colour_to_16(colour);
      else
        reinterpret_cast<std::uint32_t*>(image->row(y))[x] = colour;
    }
  return std::move(*image);
}

// Counts the process's threads as the entries under /proc/self/task.
std::size_t thread_count() {
  // Sanitizer runtimes start a thread of their own at the first thread creation;
  // one made and joined here keeps that out of the counts compared.
  static const bool warmed_up = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)warmed_up;
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

class X11Display : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test needs a live X server; without one the test stops here.
    ASSERT_TRUE(x_.connected()) << "no X server in DISPLAY (scripts/test.sh starts one)";
  }
  // Closing after every test lets the next one open a display of its own.
  void TearDown() override { close_display(); }

  Window open_window(int depth, int full_screen = 0,
                     std::span<const PresentMethod> methods = present_methods) {
    // A non-zero full_screen asks for full screen. The window is then retitled so it can be found
    // by a title the test knows.
    EXPECT_EQ(testing::open_window_display(depth, full_screen != 0, methods), 0);
    set_title(title);
    const auto window = x_.find_window(title);
    EXPECT_TRUE(window.has_value());
    // Gives None when no window carries the title, which the tests check with ASSERT_NE.
    return window.value_or(None);
  }

  // Compares the whole client area with page `index` as it should be shown.
  void expect_screen_shows(Window window, int index) {
    const auto page_bytes = testing::page_pixels(index);
    ASSERT_FALSE(page_bytes.empty());
    // The pixel size comes from the size of an 800×600 page: 1,920,000 bytes give 4 and 960,000
    // give 2.
    const int bytes_per_pixel = static_cast<int>(page_bytes.size() / (800 * 600));
    // The pitch is 800 pixels times the pixel size, so page rows are taken as packed. The view is
    // only read, despite the const_cast.
    const PixelView page{const_cast<std::uint8_t*>(page_bytes.data()), 800 * bytes_per_pixel, 800,
                         600, bytes_per_pixel};
    std::vector<std::uint32_t> screen;
    // Rereads the whole client area until every pixel matches or the 2.0 wait runs out, so a page
    // shown a few passes late still passes.
    const bool same = xtest::wait_until([&] {
      screen = x_.read_pixels(window, {0, 0, 800, 600});
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
          if (screen[y * 800 + x] != shown(page, x, y)) return false;
      return true;
    }, 2.0);
    // On a mismatch, only the first differing pixel of the last screen read is reported, giving
    // one failure per comparison.
    if (!same) {
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
          if (screen[y * 800 + x] != shown(page, x, y)) {
            ADD_FAILURE() << "first difference at " << x << "," << y << ": screen " << std::hex
                          << screen[y * 800 + x] << ", page " << shown(page, x, y);
            return;
          }
    }
  }

  XClient x_;
};

TEST_F(X11Display, TheWindowIsCaptionedSizedAndCentred) {
  ASSERT_EQ(open_display(800, 600, 32, 2, 0, 0), 0);
  // Before any title is set, the window is found under the executable's name.
  const auto first = x_.find_window("display_x11_tests");  // the executable's name
  ASSERT_TRUE(first.has_value());

  set_title(title);
  const auto window = x_.find_window(title);
  ASSERT_TRUE(window.has_value());
  const Rect client = x_.client_geometry(*window);
  EXPECT_EQ(client.width, 800);
  EXPECT_EQ(client.height, 600);
  const Rect screen = x_.screen();
  const Rect frame = x_.frame_geometry(*window);
  // The frame, not the client area, is centred: on a 1024×768 screen it must sit at 112, 84.
  EXPECT_EQ(frame.x, (screen.width - 800) / 2);
  EXPECT_EQ(frame.y, (screen.height - 600) / 2);
  EXPECT_GT(client.y, frame.y) << "a title bar above the client area";

  // A 200-character title must still leave a window that find_window finds under 127 'k's.
  set_title(std::string(200, 'k'));
  EXPECT_TRUE(x_.find_window(std::string(127, 'k')).has_value());
}

TEST_F(X11Display, ATitleSetBeforeOpeningIsTheFirstCaption) {
  // The title is set while no display is open, and the test expects open_display to use it.
  set_title("Remembered caption");
  ASSERT_EQ(open_display(800, 600, 16, 2, 0, 0), 0);
  EXPECT_TRUE(x_.find_window("Remembered caption").has_value());
}

// Depth, and the one presentation method tried.
class X11Presentation : public X11Display,
                        public ::testing::WithParamInterface<std::tuple<int, PresentMethod>> {};

// Names each instance after its parameters: (16, renderer) gives "16Renderer", and (32,
// window_surface) gives "32WindowSurface".
std::string presentation_name(const ::testing::TestParamInfo<std::tuple<int, PresentMethod>>& info) {
  const auto [depth, method] = info.param;
  return std::to_string(depth) + (method == PresentMethod::renderer ? "Renderer" : "WindowSurface");
}

TEST_P(X11Presentation, TheScreenShowsTheVisiblePage) {
  const auto [depth, method] = GetParam();
  // The one-element span leaves only this method to try, so each instance exercises exactly one.
  const Window window = open_window(depth, 0, std::span(&method, 1));
  ASSERT_NE(window, None);
  x_.move_pointer(0, 0);
  expect_screen_shows(window, 0);

  // Draws on page 1 while page 0 is shown, then shows page 1 and expects the screen to match it.
  select_pages(1, 0);
  const Image picture = pattern(300, 200);
  ASSERT_TRUE(keyed_copy(picture, 20, 30));
  ASSERT_TRUE(draw_text(400, 500, "Kestovaria", 0xFFFFFFFF));
  select_pages(0, 1);
  expect_screen_shows(window, 1);

  select_pages(1, 1);  // drawing on the visible page shows at once
  // At 500, 590 the 300×200 picture reaches the right edge exactly and runs 190 rows past the
  // bottom. The copy must still succeed and the screen must still match the page.
  ASSERT_TRUE(keyed_copy(picture, 500, 590));
  expect_screen_shows(window, 1);
}

// Four instances: depths 16 and 32, each with the renderer and the window surface.
INSTANTIATE_TEST_SUITE_P(DepthsAndMethods, X11Presentation,
                         ::testing::Combine(::testing::Values(16, 32),
                                            ::testing::Values(PresentMethod::renderer,
                                                              PresentMethod::window_surface)),
                         presentation_name);

// The window system gets nothing while nothing changes: a pass with no marked
// row sends nothing, and a page switch sends only the rows that differ.
TEST_F(X11Display, OnlyRowsThatChangedReachTheScreen) {
  // The close at the end of each round lets the next depth open a new window.
  for (const int depth : {16, 32}) {
    SCOPED_TRACE(depth);
    const Window window = open_window(depth);
    ASSERT_NE(window, None);
    const Image picture = pattern(800, 600);
    // Both pages get the same picture, so switching between them later changes nothing on screen.
    select_pages(1, 0);
    ASSERT_TRUE(keyed_copy(picture, 0, 0));
    select_pages(0, 1);
    ASSERT_TRUE(keyed_copy(picture, 0, 0));
    expect_screen_shows(window, 1);

    xtest::DamageWatch damage(x_, window);
    // Placing the window can expose it once more, which redraws it whole.
    ASSERT_TRUE(xtest::wait_until([&] {
      testing::wait_for_passes(5);
      return damage.take().empty();
    }));
    testing::wait_for_passes(5);
    EXPECT_TRUE(damage.take().empty()) << "passes with nothing marked";
    // Shows page 0 and draws on page 1 again, ready for the block below.
    select_pages(1, 0);  // the same picture
    testing::wait_for_passes(3);
    EXPECT_TRUE(damage.take().empty()) << "a switch to an equal page";

    const Image block = pattern(8, 8);
    // The 8×8 block changes only rows 300 to 307 of page 1, the drawn page.
    ASSERT_TRUE(keyed_copy(block, 100, 300));
    select_pages(0, 1);
    testing::wait_for_passes(3);
    // Rows are sent whole: the eight changed rows must come to 800 × 8 = 6,400 pixels, and every
    // report must lie within rows 300 to 307.
    long drawn = 0;
    for (const auto& report : damage.take()) {
      EXPECT_GE(report.area.y, 300);
      EXPECT_LE(report.area.y + report.area.height, 308);
      drawn += long{report.area.width} * report.area.height;
    }
    EXPECT_EQ(drawn, 800 * 8) << "the block's eight rows, once";
    expect_screen_shows(window, 1);
    close_display();
  }
}

TEST_F(X11Display, ACloseRequestQueuesItsKeyAndTheWindowStays) {
  const Window window = open_window(32);
  ASSERT_NE(window, None);
  // Empties the key queue so that the next pop sees only the key the close request queues.
  while (testing::pop_window_key()) {
  }
  // Read once here so that the wait below counts only the notice this request causes.
  testing::queued_close_notices();
  x_.request_close(window);
  ASSERT_TRUE(xtest::wait_until([] { return testing::queued_close_notices() == 1; }));
  EXPECT_EQ(testing::pop_window_key(), 27647);
  // After several passes the display must still be open and the window must still be single: a
  // close request only queues a key.
  testing::wait_for_passes(5);
  EXPECT_TRUE(display_is_open());
  EXPECT_EQ(x_.windows_named(title).size(), 1u);
}

TEST_F(X11Display, PointerAndKeysComeFromTheActiveWindow) {
  const Window window = open_window(32);
  ASSERT_NE(window, None);
  x_.focus(window);
  const Rect client = x_.client_geometry(window);
  x_.move_pointer(client.x + 123, client.y + 45);
  PointerState pointer;
  // Pointer positions are relative to the client area, so a move to client.x + 123 reports x =
  // 123.
  ASSERT_TRUE(xtest::wait_until([&] { return query_pointer(pointer) && pointer.x == 123; }));
  EXPECT_EQ(pointer.y, 45);
  EXPECT_EQ(pointer.buttons, 0);
  EXPECT_EQ(pointer.confinement, 0);

  x_.key("Escape", true);
  // key_state takes a set-1 scan code: 1 is Escape. It gives -1 while the key is held and 0 once
  // released.
  EXPECT_TRUE(xtest::wait_until([] { return key_state(1) == -1; }));
  x_.key("Escape", false);
  EXPECT_TRUE(xtest::wait_until([] { return key_state(1) == 0; }));
  x_.key("Control_R", true);
  // Right Ctrl is reported on 0x1D, the entry it shares with left Ctrl.
  EXPECT_TRUE(xtest::wait_until([] { return key_state(0x1D) == -1; }));
  x_.key("Control_R", false);

  x_.move_pointer(client.x - 5, client.y - 5);  // onto the title bar
  // Outside the client area, query_pointer fails and leaves x and y at -1.
  EXPECT_TRUE(xtest::wait_until([&] { return !query_pointer(pointer); }));
  EXPECT_EQ(pointer.x, -1);
  EXPECT_EQ(pointer.y, -1);
}

TEST_F(X11Display, AMinimisedWindowReleasesKeysAndFailsPointerQueries) {
  const Window window = open_window(32);
  ASSERT_NE(window, None);
  x_.focus(window);
  const Rect client = x_.client_geometry(window);
  x_.move_pointer(client.x + 10, client.y + 10);
  x_.key("Escape", true);
  PointerState pointer;
  // Both conditions must hold at once: Escape held and the pointer over the client area.
  ASSERT_TRUE(xtest::wait_until([&] { return key_state(1) == -1 && query_pointer(pointer); }));

  x_.minimise(window);
  // Minimising must clear the held key on its own, because the release is sent only afterwards.
  EXPECT_TRUE(xtest::wait_until([&] { return key_state(1) == 0 && !query_pointer(pointer); }));
  x_.key("Escape", false);
  // The failed query leaves x at -1.
  EXPECT_EQ(pointer.x, -1);
}

TEST_F(X11Display, AHiddenPointerIsHiddenOverTheClientAreaOnly) {
  const Window window = open_window(32);
  ASSERT_NE(window, None);
  const Rect client = x_.client_geometry(window);
  const auto over_client = [&] { x_.move_pointer(client.x + 400, client.y + 300); };
  const auto over_title_bar = [&] { x_.move_pointer(client.x + 400, client.y - 8); };
  over_client();
  EXPECT_TRUE(xtest::wait_until([&] { return x_.pointer_shown(); }));

  // A third argument of 0 hides the pointer and 1 shows it again. The fourth argument, used in the
  // next test, confines the pointer with 1 and frees it with 0.
  ASSERT_TRUE(set_pointer(-1, -1, 0, -1));
  EXPECT_TRUE(xtest::wait_until([&] { return !x_.pointer_shown(); }));
  over_title_bar();
  EXPECT_TRUE(xtest::wait_until([&] { return x_.pointer_shown(); }));
  over_client();
  EXPECT_TRUE(xtest::wait_until([&] { return !x_.pointer_shown(); }));

  ASSERT_TRUE(set_pointer(-1, -1, 1, -1));
  EXPECT_TRUE(xtest::wait_until([&] { return x_.pointer_shown(); }));
}

TEST_F(X11Display, AConfinedPointerStaysInTheClientAreaUntilFreedOrClosed) {
  const Window window = open_window(32);
  ASSERT_NE(window, None);
  x_.focus(window);
  const Rect client = x_.client_geometry(window);
  x_.move_pointer(client.x + 100, client.y + 100);
  const auto inside = [&] {
    // Tests the pointer's screen position against the client area's 800×600 rectangle.
    const auto [x, y] = x_.pointer_position();
    return x >= client.x && x < client.x + 800 && y >= client.y && y < client.y + 600;
  };
  ASSERT_TRUE(xtest::wait_until(inside));

  ASSERT_TRUE(set_pointer(-1, -1, -1, 1));
  PointerState pointer;
  ASSERT_TRUE(xtest::wait_until([&] { return query_pointer(pointer) && pointer.confinement == 1; }));
  // While confined, a move to the screen's corner must leave the pointer inside the client area.
  x_.move_pointer(5, 5);
  testing::wait_for_passes(3);
  EXPECT_TRUE(inside());

  ASSERT_TRUE(set_pointer(-1, -1, -1, 0));
  // The move is repeated on every poll because freeing the pointer may take effect a few passes
  // later.
  EXPECT_TRUE(xtest::wait_until([&] {
    x_.move_pointer(5, 5);
    return !inside();
  }));

  x_.move_pointer(client.x + 100, client.y + 100);
  ASSERT_TRUE(set_pointer(-1, -1, -1, 1));
  testing::wait_for_passes(3);
  close_display();  // lifts the confinement
  // Repeated moves to the corner must get out once the display is closed.
  EXPECT_TRUE(xtest::wait_until([&] {
    x_.move_pointer(5, 5);
    return !inside();
  }));
}

TEST_F(X11Display, AFullScreenRequestThatCannotBeMetEndsInAWindow) {
  // This server has a single mode, not 800 pixels wide.
  const Window window = open_window(16, 1);
  ASSERT_NE(window, None);
  const Rect client = x_.client_geometry(window);
  EXPECT_EQ(client.width, 800);
  EXPECT_EQ(client.height, 600);
  // The window that results is centred like any other window.
  EXPECT_EQ(x_.frame_geometry(window).x, (x_.screen().width - 800) / 2);
}

TEST_F(X11Display, WithoutAnXServerOpeningFailsAndLeavesNothing) {
  const std::string display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string wayland_display = wayland ? wayland : "";
  // With both variables unset there is no server to reach. Any existing WAYLAND_DISPLAY is
  // restored afterwards.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  set_title("Nowhere");
  // Thread counts are taken around the open to check that a failed open leaves no thread behind.
  const auto threads_before = thread_count();
  const int opened = open_display(800, 600, 32, 2, 0, 0);
  EXPECT_EQ(thread_count(), threads_before);
  // The environment is restored before the checks so that later tests in this process still find
  // the server.
  setenv("DISPLAY", display.c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", wayland_display.c_str(), 1);
  // A failed open returns 1; afterwards the display is closed and select_pages returns -1.
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(display_is_open());
  EXPECT_EQ(select_pages(0, 0), -1);
  EXPECT_TRUE(x_.windows_named("Nowhere").empty());
}

TEST_F(X11Display, TheExitStepClosesTheWindow) {
  int seen[2];
  // The pipe holds the child open until the test has found its window.
  ASSERT_EQ(pipe(seen), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Exit codes 2 and 3 tell which step of the child failed. std::exit, unlike _exit, runs the
    // exit handlers, and those must close the window.
    if (open_display(800, 600, 32, 2, 0, 0) != 0) _exit(2);
    set_title("Exit step");
    char byte = 0;
    if (read(seen[0], &byte, 1) != 1) _exit(3);  // until the test has seen the window
    std::exit(0);
  }
  EXPECT_TRUE(x_.find_window("Exit step", 5.0, 0.1).has_value());
  ASSERT_EQ(write(seen[1], "s", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Once the child has exited, no window may remain under its title.
  EXPECT_TRUE(x_.windows_named("Exit step").empty());
}

}  // namespace
}  // namespace kv
