#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kv {

// The presentation thread's sleep between passes, which the program's thread
// can cut short: a page switch then reaches the screen at once instead of up
// to a period later, and closing does not wait out a period.
class PassAlarm {
 public:
  void ring() {
    {
      std::lock_guard hold(mutex_);
      rung_ = true;
    }
    rang_.notify_one();
  }

  // Sleeps until `deadline` or a ring; true for a ring.
  bool sleep_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock hold(mutex_);
    const bool rung = rang_.wait_until(hold, deadline, [this] { return rung_; });
    rung_ = false;
    return rung;
  }

 private:
  std::mutex mutex_;
  std::condition_variable rang_;
  bool rung_ = false;
};

}  // namespace kv
