#include "platform/display/fair_lock.h"

namespace kv {

void FairRecursiveLock::lock() {
  const auto me = std::this_thread::get_id();
  if (owner_.load(std::memory_order_relaxed) == me) {
    ++depth_;
    return;
  }
  const std::uint32_t ticket = next_ticket_.fetch_add(1, std::memory_order_relaxed);
  if (now_serving_.load(std::memory_order_acquire) != ticket) {
    std::unique_lock hold(sleep_mutex_);
    // Counted before the turn is looked at again, and the hand-on counts
    // sleepers after moving the turn on: one of the two sees the other.
    sleepers_.fetch_add(1);
    turn_came_.wait(hold, [&] { return now_serving_.load() == ticket; });
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
  }
  owner_.store(me, std::memory_order_relaxed);
  depth_ = 1;
}

void FairRecursiveLock::unlock() {
  if (--depth_ == 0) hand_on();
}

bool FairRecursiveLock::held_by_this_thread() const {
  return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void FairRecursiveLock::release_if_held() {
  if (!held_by_this_thread()) return;
  depth_ = 0;
  hand_on();
}

void FairRecursiveLock::hand_on() {
  owner_.store(std::thread::id{}, std::memory_order_relaxed);
  now_serving_.fetch_add(1);
  if (sleepers_.load() == 0) return;
  // Taken and dropped, so a sleeper is either waiting already or will see the
  // new turn when it looks.
  { std::lock_guard hold(sleep_mutex_); }
  turn_came_.notify_all();
}

}  // namespace kv
