#pragma once

#include <cstddef>
#include <span>

#include "platform/console/bios_keys.h"

// Turns the bytes a terminal sends for key presses into key codes: characters
// give 0 to 255, keys without a character 256 × E + 255 with E from a PC BIOS
// style table (plain, Shift, Ctrl and Alt columns). The keypad in application
// mode gives what it gives in numeric mode. Every other complete sequence, and
// Alt with a key the table lacks, is still a key: unknown_key.
namespace kv {

struct DecodedKey {
  std::size_t length = 0;  // bytes taken; 0 when more bytes are needed to decide
  int code = no_key;       // no_key for a sequence broken off or cut short
};

// Decodes the key at the front of `bytes` (not empty). `paused` says that no
// further bytes came within a short wait: a lone ESC is then Escape, and an
// unfinished sequence is dropped whole instead of waited for.
DecodedKey decode_key(std::span<const unsigned char> bytes, bool paused);

}  // namespace kv
