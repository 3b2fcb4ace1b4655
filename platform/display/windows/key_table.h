#pragma once

#include <array>
#include <cstdint>

// The keys the window has been told are held, by scan code: set 1 is
// Windows' own, carried in bits 16 to 23 of a key message's lParam. An
// extended key (bit 24) shares its base key's entry, as the right Ctrl the
// left one's and the arrows the keypad's.
namespace kv {

class KeyTable {
 public:
  // A WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP; bit 31 set for a release.
  void key_message(std::uint32_t l_param);
  // The window lost or gained the keyboard: what it was told may be stale.
  void release_all() { held_.fill(false); }
  const std::array<bool, 128>& held() const { return held_; }

 private:
  std::array<bool, 128> held_{};
};

}  // namespace kv
