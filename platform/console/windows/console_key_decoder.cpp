#include "platform/console/windows/console_key_decoder.h"

#include "platform/console/bios_keys.h"

namespace kv {
namespace {

using namespace bios;

constexpr std::uint32_t alt_keys = key_state::left_alt | key_state::right_alt;
constexpr std::uint32_t ctrl_keys = key_state::left_ctrl | key_state::right_ctrl;

// Virtual keys with a row in the table. Keypad keys with Num Lock off come as
// the cursor keys they stand for, which is what the table wants.
const TableKey* table_key(std::uint16_t virtual_key) {
  static constexpr const TableKey* function_keys[] = {&f1, &f2, &f3, &f4,  &f5,  &f6,
                                                      &f7, &f8, &f9, &f10, &f11, &f12};
  if (virtual_key >= 0x70 && virtual_key <= 0x7B) return function_keys[virtual_key - 0x70];
  switch (virtual_key) {
    case 0x21: return &page_up;
    case 0x22: return &page_down;
    case 0x23: return &end;
    case 0x24: return &home;
    case 0x25: return &left;
    case 0x26: return &up;
    case 0x27: return &right;
    case 0x28: return &down;
    case 0x2D: return &insert;
    case 0x2E: return &del;
    case 0x0C: return &keypad_five;  // VK_CLEAR
    default: return nullptr;
  }
}

// The digit of a keypad key, by its scan code, whatever Num Lock says; -1 for
// any other key. The cursor block shares these scan codes as enhanced keys.
int keypad_digit(const ConsoleKeyEvent& event) {
  if (event.control_state & key_state::enhanced) return -1;
  switch (event.scan_code) {
    case 0x52: return 0;
    case 0x4F: return 1;
    case 0x50: return 2;
    case 0x51: return 3;
    case 0x4B: return 4;
    case 0x4C: return 5;
    case 0x4D: return 6;
    case 0x47: return 7;
    case 0x48: return 8;
    case 0x49: return 9;
    default: return -1;
  }
}

// Wine's console on a terminal reports a lone Escape without its character.
char16_t character_of(const ConsoleKeyEvent& event) {
  return event.character == 0 && event.virtual_key == 0x1B ? char16_t(27) : event.character;
}

bool is_low_surrogate(char16_t character) { return character >= 0xDC00 && character <= 0xDFFF; }

int key_down_code(const ConsoleKeyEvent& event) {
  const char16_t character = character_of(event);
  const bool ctrl = event.control_state & ctrl_keys;
  // Ctrl with Alt is AltGr where it yields a character.
  const bool alt = (event.control_state & alt_keys) && !(ctrl && character != 0);
  const bool shift = event.control_state & key_state::shift;
  if (event.virtual_key == 0x09 && shift && !ctrl && !alt) return table_code(back_tab, false, false, false);
  if (const TableKey* key = table_key(event.virtual_key); key && (character == 0 || alt))
    return table_code(*key, shift, ctrl, alt);
  if (character == 0) return no_key;
  // The second half of a character beyond the first plane: its first half
  // already gave unknown_key.
  if (is_low_surrogate(character)) return no_key;
  if (character > 255) return unknown_key;
  if (alt) return character == 27 ? extended(0x01) : alt_code((unsigned char)character);
  return character;
}

}  // namespace

void ConsoleKeyDecoder::decode(const ConsoleKeyEvent& event, KeyRing& keys) {
  const std::uint32_t modifiers = event.control_state & (alt_keys | ctrl_keys | key_state::shift);
  const bool alt_alone = (modifiers & alt_keys) && !(modifiers & ~alt_keys);
  if (alt_alone && event.down) {
    if (int digit = keypad_digit(event); digit >= 0) {
      composed_ = composing_ ? (composed_ * 10 + digit) & 0xFFFF : digit;
      composing_ = true;
      return;
    }
  }
  if (composing_ && !alt_alone) {
    keys.push(composed_ & 0xFF);
    composing_ = false;
  }
  if (!event.down) return;
  if (int code = key_down_code(event); code != no_key) keys.push(code);
}

}  // namespace kv
