#include "platform/console/windows/control_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/console/console.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

// The handler called as the system calls it, on a thread of its own. The
// test's input is no console, so only the handler's keys ever come; the first
// read installs the handler, so the close request is repeated until one lands.
TEST(ControlHandler, ACloseRequestIsAKeyAndCtrlCGoesOnToTheDefaultHandling) {
  std::atomic<int> key{0};
  std::thread([&key] { key.store(read_console_key()); }).detach();
  for (int tries = 0; tries < 100 && key.load() == 0; ++tries) {
    std::thread([] { EXPECT_EQ(on_console_control(CTRL_CLOSE_EVENT), TRUE); }).join();
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(key.load(), 27647);

  EXPECT_EQ(on_console_control(CTRL_LOGOFF_EVENT), TRUE);
  EXPECT_EQ(on_console_control(CTRL_SHUTDOWN_EVENT), TRUE);
  EXPECT_EQ(on_console_control(CTRL_C_EVENT), FALSE);
  EXPECT_EQ(on_console_control(CTRL_BREAK_EVENT), FALSE);
}

}  // namespace
}  // namespace kv
