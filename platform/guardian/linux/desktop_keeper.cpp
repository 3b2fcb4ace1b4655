/*
 * Runs the guardian's read and restore of the desktop mode on one detached thread. keep starts
 * that thread once; it reads the mode, answers, then waits until put_back asks, restores the mode
 * and sets done_, while put_back waits for that only up to its limit.
 */
#include "platform/guardian/linux/desktop_keeper.h"

#include <chrono>
#include <thread>

namespace kv {

void DesktopKeeper::keep(std::function<void()> answer) {
  {
    std::lock_guard lock(mutex_);
    if (asked_) return;
    asked_ = true;
  }
  // Detached: the guardian ends by _exit or a signal, whatever the thread does.
  std::thread(&DesktopKeeper::run, this, std::move(answer)).detach();
}

void DesktopKeeper::run(std::function<void()> answer) {
  const std::optional<DesktopMode> mode = read_desktop_mode();
  answer();
  std::unique_lock lock(mutex_);
  // The predicate also covers a put_back that arrived before this wait began.
  changed_.wait(lock, [this] { return put_back_asked_; });
  lock.unlock();
  if (mode) put_back_desktop_mode(*mode);
  lock.lock();
  done_ = true;
  changed_.notify_all();
}

void DesktopKeeper::put_back(int seconds) {
  std::unique_lock lock(mutex_);
  // Without a keep there is no thread to wake, so put_back returns at once instead of waiting.
  if (!asked_) return;
  put_back_asked_ = true;
  changed_.notify_all();
  changed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; });
}

}  // namespace kv
