#include "platform/display/windows/key_table.h"

namespace kv {

void KeyTable::key_message(std::uint32_t l_param) {
  const unsigned scan_code = l_param >> 16 & 0xFF;
  // Codes from 128 up are no key's make code (some layouts' synthetic keys).
  if (scan_code >= held_.size()) return;
  held_[scan_code] = !(l_param >> 31 & 1);
}

}  // namespace kv
