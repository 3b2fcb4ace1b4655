/*
 * Checks that a Linux key code gives the same set-1 code as the SDL key for the same physical key,
 * so Wayland and X keyboards fill one key table. It also checks that held_scan_codes_from_evdev
 * puts extended keys on their base key's entry.
 */
#include "platform/display/linux/evdev_scan_codes.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include "platform/display/linux/scan_codes.h"

namespace kv {
namespace {

// A Wayland keyboard's keys give the table SDL's would on X for the same keys.
TEST(EvdevScanCodes, MatchWhatSdlKeysGive) {
  const std::pair<std::uint32_t, SDL_Scancode> keys[] = {
      {KEY_ESC, SDL_SCANCODE_ESCAPE},      {KEY_1, SDL_SCANCODE_1},
      {KEY_BACKSPACE, SDL_SCANCODE_BACKSPACE}, {KEY_ENTER, SDL_SCANCODE_RETURN},
      {KEY_LEFTCTRL, SDL_SCANCODE_LCTRL},  {KEY_A, SDL_SCANCODE_A},
      {KEY_Z, SDL_SCANCODE_Z},             {KEY_SPACE, SDL_SCANCODE_SPACE},
      {KEY_F10, SDL_SCANCODE_F10},         {KEY_KP7, SDL_SCANCODE_KP_7},
      {KEY_KPDOT, SDL_SCANCODE_KP_PERIOD}, {KEY_102ND, SDL_SCANCODE_NONUSBACKSLASH},
      {KEY_F11, SDL_SCANCODE_F11},         {KEY_F12, SDL_SCANCODE_F12},
      {KEY_RO, SDL_SCANCODE_INTERNATIONAL1}, {KEY_YEN, SDL_SCANCODE_INTERNATIONAL3},
      {KEY_KPENTER, SDL_SCANCODE_KP_ENTER}, {KEY_RIGHTCTRL, SDL_SCANCODE_RCTRL},
      {KEY_RIGHTALT, SDL_SCANCODE_RALT},   {KEY_KPSLASH, SDL_SCANCODE_KP_DIVIDE},
      {KEY_UP, SDL_SCANCODE_UP},           {KEY_LEFT, SDL_SCANCODE_LEFT},
      {KEY_RIGHT, SDL_SCANCODE_RIGHT},     {KEY_DOWN, SDL_SCANCODE_DOWN},
      {KEY_DELETE, SDL_SCANCODE_DELETE},   {KEY_LEFTMETA, SDL_SCANCODE_LGUI},
      {KEY_PAUSE, SDL_SCANCODE_PAUSE},     {KEY_PLAYPAUSE, SDL_SCANCODE_AUDIOPLAY},
  };
  // Pairs with no set-1 code, such as Pause and play/pause, must give -1 on both sides. Each
  // failure names the Linux key code.
  for (const auto& [key, sdl_key] : keys) EXPECT_EQ(scan_code_from_evdev(key), scan_code_from_sdl(sdl_key)) << key;
  EXPECT_EQ(scan_code_from_evdev(KEY_RESERVED), -1);
  // 84 comes just after keypad '.' (83), the end of the range passed through unchanged, and is not
  // in the moved table either.
  EXPECT_EQ(scan_code_from_evdev(84), -1);
  EXPECT_EQ(scan_code_from_evdev(KEY_MAX), -1);
}

TEST(EvdevScanCodes, ExtendedAndBaseKeysShareAnEntry) {
  std::array<bool, 256> held{};
  // Right Ctrl goes to 0x1D and keypad Enter to 0x1C, so exactly these two entries are set.
  held[KEY_RIGHTCTRL] = held[KEY_KPENTER] = true;
  const auto table = held_scan_codes_from_evdev(held);
  EXPECT_TRUE(table[0x1D] && table[0x1C]);
  EXPECT_EQ(std::count(table.begin(), table.end(), true), 2);
}

}  // namespace
}  // namespace kv
