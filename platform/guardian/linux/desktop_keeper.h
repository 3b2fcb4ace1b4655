#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/guardian/linux/desktop_mode.h"

namespace kv {

// The desktop's mode, read and put back on a thread of its own, so that a
// slow or stuck X server never holds up the guardian's other duties.
class DesktopKeeper {
 public:
  // Reads the mode on the first call and then calls `answer` on that thread.
  void keep(std::function<void()> answer);
  // Puts the mode read back, if one was asked for; gives up after `seconds`.
  void put_back(int seconds);

 private:
  void run(std::function<void()> answer);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false, put_back_asked_ = false, done_ = false;
};

}  // namespace kv
