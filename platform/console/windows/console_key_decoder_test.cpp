/*
 * Feeds ConsoleKeyDecoder sequences of console events built by hand and compares the codes left in
 * a KeyRing with the expected ones, case by case. Each case runs through codes_of with a new
 * decoder and ring, so a composition left open by one case cannot reach the next. The events use
 * the virtual keys, scan codes, characters and control-state bits a console reports, and the
 * expected extended codes use the decoder's own rule of 256 × E + 255.
 */
#include "platform/console/windows/console_key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

using namespace key_state;

constexpr std::uint16_t vk_shift = 0x10, vk_control = 0x11, vk_menu = 0x12;

ConsoleKeyEvent press(std::uint16_t virtual_key, std::uint16_t scan_code, char16_t character,
                      std::uint32_t state = 0) {
  // The braces follow ConsoleKeyEvent's field order: down, virtual key, scan code, character,
  // control state.
  return {true, virtual_key, scan_code, character, state};
}
// Takes the event by value, so one press can be used as both halves of a keystroke.
ConsoleKeyEvent release(ConsoleKeyEvent event) {
  event.down = false;
  return event;
}

std::vector<int> codes_of(const std::vector<ConsoleKeyEvent>& events) {
  ConsoleKeyDecoder decoder;
  KeyRing ring;
  for (const ConsoleKeyEvent& event : events) decoder.decode(event, ring);
  std::vector<int> codes;
  while (auto code = ring.pop()) codes.push_back(*code);
  return codes;
}

// For example, F1's row 0x3B is 59, and 256 × 59 + 255 gives 15359.
constexpr int extended(int e) { return 256 * e + 255; }

struct Case {
  const char* name;
  std::vector<ConsoleKeyEvent> events;
  std::vector<int> codes;
};

// Events as the console reports them, the real ones' virtual keys, scan codes and states.
TEST(ConsoleKeyDecoder, TurnsEventsIntoCodes) {
  const ConsoleKeyEvent one = press('1', 0x02, u'1');
  const ConsoleKeyEvent alt = press(vk_menu, 0x38, 0, left_alt);
  // Control state 0 means Alt is no longer the only modifier, so this event ends any composition.
  // Being a release, it adds no code of its own.
  const ConsoleKeyEvent alt_up = release(press(vk_menu, 0x38, 0, 0));
  const auto keypad = [](std::uint16_t numpad_digit, std::uint16_t scan_code) {
    // 0x60 plus the digit is the numpad's virtual key, but composing reads only the scan code.
    // num_lock is outside the decoder's modifier mask, so Alt still counts as alone.
    return press(0x60 + numpad_digit, scan_code, 0, left_alt | num_lock);
  };
  // Worked compositions: keypad 5 then 0 make 50, the code for '2'. 3, 0, 6 make 306, and 306 &
  // 0xFF is 50. 5 then 1 make 51, given when Alt+Shift+F1 arrives, and that key then gives its own
  // extended(0x68).
  const Case cases[] = {
      {"main-row 1, down then up", {one, release(one)}, {49}},
      {"keypad 4 with Num Lock", {press(0x64, 0x4B, u'4', num_lock)}, {52}},
      {"keypad 4 without Num Lock is Left", {press(0x25, 0x4B, 0)}, {extended(0x4B)}},
      {"the cursor block's Left", {press(0x25, 0x4B, 0, enhanced)}, {extended(0x4B)}},
      {"Enter, Escape, Backspace, Tab, Space",
       {press(0x0D, 0x1C, 13), press(0x1B, 0x01, 27), press(0x08, 0x0E, 8), press(0x09, 0x0F, 9),
        press(0x20, 0x39, u' ')},
       {13, 27, 8, 9, 32}},
      {"Escape without its character, as Wine reports it, alone and with Alt",
       {press(0x1B, 0x01, 0), press(0x1B, 0x01, 0, left_alt)},
       {27, extended(0x01)}},
      {"Ctrl+A and Ctrl+Z", {press('A', 0x1E, 1, left_ctrl), press('Z', 0x2C, 26, right_ctrl)}, {1, 26}},
      {"a Latin-1 letter", {press(0xDE, 0x28, u'é')}, {0xE9}},
      {"a character beyond Latin-1, and one beyond the first plane",
       {press(0, 0, u'€'), press(0, 0, 0xD83D), press(0, 0, 0xDE00)},
       {extended(0xFF), extended(0xFF)}},
      {"F1 in four columns",
       {press(0x70, 0x3B, 0), press(0x70, 0x3B, 0, shift), press(0x70, 0x3B, 0, left_ctrl),
        press(0x70, 0x3B, 0, left_alt)},
       {extended(0x3B), extended(0x54), extended(0x5E), extended(0x68)}},
      {"F12, Up with Ctrl, Delete with Shift",
       {press(0x7B, 0x58, 0), press(0x26, 0x48, 0, enhanced | right_ctrl), press(0x2E, 0x53, 0, enhanced | shift)},
       {extended(0x86), extended(0x8D), extended(0x53)}},
      {"Shift+Tab", {press(0x09, 0x0F, 9, shift)}, {extended(0x0F)}},
      {"Alt with a letter, a digit and Escape",
       {press('X', 0x2D, u'x', left_alt), press('1', 0x02, u'1', right_alt), press(0x1B, 0x01, 27, left_alt)},
       {extended(0x2D), extended(0x78), extended(0x01)}},
      {"AltGr gives its character", {press('Q', 0x10, u'@', right_alt | left_ctrl)}, {'@'}},
      {"modifiers, locks and Windows keys alone",
       {press(vk_shift, 0x2A, 0, shift), press(vk_control, 0x1D, 0, left_ctrl), alt, press(0x14, 0x3A, 0),
        press(0x90, 0x45, 0, enhanced), press(0x91, 0x46, 0), press(0x5B, 0x5B, 0, enhanced)},
       {}},
      {"Alt with keypad 5 and 0, delivered at Alt's release",
       {alt, keypad(5, 0x4C), release(keypad(5, 0x4C)), keypad(0, 0x52), release(keypad(0, 0x52)), alt_up},
       {50}},
      {"the keypad composes without Num Lock too",
       {alt, press(0x0C, 0x4C, 0, left_alt), press(0x2D, 0x52, 0, left_alt), alt_up},
       {50}},
      {"only the low 8 bits: 306 gives 50",
       {alt, keypad(3, 0x51), keypad(0, 0x52), keypad(6, 0x4D), alt_up},
       {50}},
      {"a composition ends with the next key that is not Alt alone, which also counts",
       {alt, keypad(5, 0x4C), keypad(1, 0x4F), press(0x70, 0x3B, 0, left_alt | shift)},
       {51, extended(0x68)}},
      {"the cursor block's keys do not compose",
       {alt, press(0x25, 0x4B, 0, left_alt | enhanced), alt_up},
       {extended(0x9B)}},
  };
  // The case's name goes with any failure, so a mismatch says which case it came from.
  for (const Case& c : cases) EXPECT_EQ(codes_of(c.events), c.codes) << c.name;
}

}  // namespace
}  // namespace kv
