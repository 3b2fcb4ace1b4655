#pragma once

#include <mutex>
#include <optional>

#include "platform/dropping_ring.h"

namespace kv {

// Key codes the window queues for the program (only the close request does).
using KeyBuffer = DroppingRing<int, 16>;

inline constexpr int close_request_key = 27647;

enum class WindowNotice { close };

// Window notices; it has its own lock, apart from the display lock.
class EventQueue {
 public:
  void push(WindowNotice notice) {
    std::lock_guard hold(mutex_);
    ring_.push(notice);
  }
  std::optional<WindowNotice> pop() {
    std::lock_guard hold(mutex_);
    return ring_.pop();
  }

 private:
  std::mutex mutex_;
  DroppingRing<WindowNotice, 128> ring_;
};

}  // namespace kv
