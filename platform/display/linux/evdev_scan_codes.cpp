#include "platform/display/linux/evdev_scan_codes.h"

#include <linux/input-event-codes.h>

namespace kv {
namespace {

struct Entry {
  std::uint32_t key;
  int code;
};

// Keys whose codes are not set 1's.
constexpr Entry moved[] = {
    {KEY_RO, 0x73},         {KEY_KATAKANAHIRAGANA, 0x70}, {KEY_HENKAN, 0x79},
    {KEY_MUHENKAN, 0x7B},   {KEY_YEN, 0x7D},
    // Extended keys, on the entry of the key they extend.
    {KEY_KPENTER, 0x1C},    {KEY_RIGHTCTRL, 0x1D},        {KEY_KPSLASH, 0x35},
    {KEY_SYSRQ, 0x37},      {KEY_RIGHTALT, 0x38},         {KEY_HOME, 0x47},
    {KEY_UP, 0x48},         {KEY_PAGEUP, 0x49},           {KEY_LEFT, 0x4B},
    {KEY_RIGHT, 0x4D},      {KEY_END, 0x4F},              {KEY_DOWN, 0x50},
    {KEY_PAGEDOWN, 0x51},   {KEY_INSERT, 0x52},           {KEY_DELETE, 0x53},
    {KEY_LEFTMETA, 0x5B},   {KEY_RIGHTMETA, 0x5C},        {KEY_COMPOSE, 0x5D},
};

}  // namespace

int scan_code_from_evdev(std::uint32_t key) {
  // Escape (1) to keypad '.' (83), then the key left of Z, F11 and F12.
  if ((key >= KEY_ESC && key <= KEY_KPDOT) || (key >= KEY_102ND && key <= KEY_F12))
    return static_cast<int>(key);
  for (const Entry& entry : moved)
    if (entry.key == key) return entry.code;
  return -1;
}

}  // namespace kv
