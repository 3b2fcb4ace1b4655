#pragma once

#include <cstdint>

#include "platform/console/key_ring.h"

// Turns the Windows console's key events into key codes, as pure code: the
// fields of a KEY_EVENT_RECORD go in, codes come out.
// - A key-down with a character gives it, 0 to 255.
// - A key-down without one gives 256 × E + 255 from the BIOS table (see
//   bios_keys.h), as does Alt with a character key; AltGr (Ctrl with Alt)
//   gives its character.
// - Holding Alt alone and typing keypad digits composes one code, whose low
//   8 bits are given when the next event comes without Alt as the only
//   modifier, normally Alt's release.
// - Releases, modifier and lock keys alone, and keys the table lacks give nothing.
namespace kv {

// The fields of a KEY_EVENT_RECORD, with the console's own values.
struct ConsoleKeyEvent {
  bool down = true;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  char16_t character = 0;
  std::uint32_t control_state = 0;
};

// dwControlKeyState's bits.
namespace key_state {
inline constexpr std::uint32_t right_alt = 0x0001, left_alt = 0x0002, right_ctrl = 0x0004,
                               left_ctrl = 0x0008, shift = 0x0010, num_lock = 0x0020,
                               enhanced = 0x0100;
}

class ConsoleKeyDecoder {
 public:
  // Puts the codes `event` gives, none to two, into `keys`.
  void decode(const ConsoleKeyEvent& event, KeyRing& keys);

 private:
  bool composing_ = false;
  int composed_ = 0;
};

}  // namespace kv
