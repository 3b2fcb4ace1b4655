// The display server going away under the running program (a logout, a
// crashed server, a dropped forwarded connection): a lost display, not a
// crash. Each test starts its own server and kills it; the shared ones stay.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/picture/image.h"
#include "platform/picture/picture_file.h"
#include "tests/support/menu_pixels.h"
#include "tests/support/own_servers.h"
#include "tests/support/pty_session.h"
#include "tests/support/terminal_text.h"
#include "tests/support/x_client.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

const std::string program = KESTOVARIA_PROGRAM;
const std::string repository = KESTOVARIA_SOURCE_DIR;

// The program on a terminal with `environment`, its choice `key` made and its
// display given time to open.
void start_program(std::optional<PtySession>& session, const std::vector<std::string>& environment,
                   const char* key) {
  std::vector<std::string> argv{"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
  argv.insert(argv.end(), environment.begin(), environment.end());
  argv.push_back(program);
  session.emplace(argv, "", repository);
  EXPECT_TRUE(session->wait_for("Press 1-4 to select..."));
  session->send(key);
  std::this_thread::sleep_for(2s);
}

// With the server gone the program runs on, prints nothing, and ends on
// Escape typed in the terminal, with status 0 and the terminal as it was.
void expect_lost_display_then_escape(PtySession& session) {
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(session.wait_exit(0ms)) << "ended with the server";
  session.send("\x1b");
  const auto status = session.wait_exit(5s);
  ASSERT_TRUE(status) << "Escape typed in the terminal did not end it";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(printed_after_menu(session.output()), "");
  EXPECT_EQ(settings_text(session.settings()), settings_text(session.settings_before()));
}

TEST(DisplayLoss, TheXServerGoingAwayUnderAWindow) {
  testing::OwnX x = testing::start_own_x();
  ASSERT_TRUE(x.server) << "Xvfb did not start";
  std::optional<PtySession> session;
  start_program(session, {"DISPLAY=" + x.display}, "2");
  ASSERT_FALSE(session->wait_exit(0ms));
  x.server->stop();
  expect_lost_display_then_escape(*session);
}

class CompositorLoss : public ::testing::TestWithParam<const char*> {};

TEST_P(CompositorLoss, TheCompositorGoingAway) {
  testing::OwnCompositor compositor;
  ASSERT_TRUE(compositor.start()) << "weston did not start";
  std::optional<PtySession> session;
  start_program(session, {"WAYLAND_DISPLAY=" + compositor.socket()}, GetParam());
  ASSERT_FALSE(session->wait_exit(0ms));
  compositor.stop();
  expect_lost_display_then_escape(*session);
}

INSTANTIATE_TEST_SUITE_P(Forms, CompositorLoss, ::testing::Values("2", "4"),
                         [](const auto& info) { return std::string(info.param) == "2" ? "Window" : "FullScreen"; });

// A compositor that answers again on the same socket gets the whole page
// presented anew, in the same form.
TEST(CompositorLoss, AWindowComesBackWithTheCompositor) {
  testing::OwnCompositor compositor;
  ASSERT_TRUE(compositor.start()) << "weston did not start";
  auto menu = Image::create(expected::width, expected::height, 32);
  auto cursor = Image::create(48, 48, 32);
  ASSERT_TRUE(load_picture(*menu, repository + "/gfx/mainmenu.bmp"));
  ASSERT_TRUE(load_picture(*cursor, repository + "/gfx/cursor.bmp"));
  xtest::XClient screen(compositor.screen().c_str());
  ASSERT_TRUE(screen.connected());
  screen.move_pointer(640, 2);
  screen.sync();

  std::optional<PtySession> session;
  start_program(session, {"WAYLAND_DISPLAY=" + compositor.socket()}, "2");
  compositor.stop();
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(compositor.start()) << "weston did not start again";
  const auto page = expected::settled_screen(*menu, *cursor, -25, -25);
  const auto shown = [&] {
    const auto pixels = screen.read_pixels(None, {0, 0, 1280, 1024});
    const std::uint32_t* middle = page.data() + std::size_t{300} * expected::width;
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x + expected::width <= 1280; ++x)
        if (std::equal(middle, middle + expected::width, pixels.begin() + std::ptrdiff_t(y) * 1280 + x))
          return true;
    return false;
  };
  EXPECT_TRUE(xtest::wait_until(shown, 10.0));
  kill(session->pid(), SIGTERM);
  EXPECT_TRUE(session->wait_exit(5s));
}

}  // namespace
}  // namespace kv
