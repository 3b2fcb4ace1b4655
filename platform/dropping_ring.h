#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace kv {

// A queue in a ring of N slots that keeps at most N − 1 entries: pushing into
// a full ring drops the oldest. Not locked; its owner serialises use.
template <typename T, std::size_t N>
class DroppingRing {
 public:
  void push(T value) {
    slots_[tail_] = value;
    tail_ = next(tail_);
    if (tail_ == head_) head_ = next(head_);
  }
  std::optional<T> pop() {
    if (head_ == tail_) return std::nullopt;
    T value = slots_[head_];
    head_ = next(head_);
    return value;
  }
  std::size_t size() const { return (tail_ + N - head_) % N; }
  // When `value` is queued, drops every entry up to and including its oldest copy.
  bool take_through(const T& value) {
    for (std::size_t at = head_; at != tail_; at = next(at)) {
      if (slots_[at] == value) {
        head_ = next(at);
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr std::size_t next(std::size_t at) { return (at + 1) % N; }

  std::array<T, N> slots_{};
  std::size_t head_ = 0;  // oldest entry
  std::size_t tail_ = 0;  // next free slot
};

}  // namespace kv
