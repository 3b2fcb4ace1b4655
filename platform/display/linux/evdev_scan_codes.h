#pragma once

#include <array>
#include <cstdint>

namespace kv {

// The PC set-1 scan code of a Linux input key code, as a Wayland keyboard
// reports keys; -1 for keys without one. The main block's codes are set 1's
// own; extended keys share their base key's code, as through SDL.
int scan_code_from_evdev(std::uint32_t key);

// The key-state table from the Linux key codes held (`held[code]`).
template <std::size_t N>
std::array<bool, 128> held_scan_codes_from_evdev(const std::array<bool, N>& held) {
  std::array<bool, 128> table{};
  for (std::uint32_t key = 0; key < N; ++key) {
    const int code = held[key] ? scan_code_from_evdev(key) : -1;
    if (code >= 0) table[code] = true;
  }
  return table;
}

}  // namespace kv
