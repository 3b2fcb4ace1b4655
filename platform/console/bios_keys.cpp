/*
 * Maps a character typed with Alt to its extended code, folding capitals to lower case first.
 */
#include "platform/console/bios_keys.h"

#include <string_view>

namespace kv {

int alt_code(unsigned char character) {
  if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
  struct Row {
    std::string_view keys;
    int first;
  };
  // Each row lists keys in scan-code order from its first code, so 'w' gives extended(0x11).
  for (Row row : {Row{"qwertyuiop[]", 0x10}, Row{"asdfghjkl;'`", 0x1E}, Row{"\\zxcvbnm,./", 0x2B},
                  Row{"1234567890-=", 0x78}}) {
    if (auto at = row.keys.find(char(character)); at != std::string_view::npos) return extended(row.first + int(at));
  }
  // Backspace and DEL share one code; any other character gives unknown_key.
  switch (character) {
    case 8:
    case 127: return extended(0x0E);
    case 9: return extended(0xA5);
    case 13: return extended(0x1C);
    default: return unknown_key;
  }
}

}  // namespace kv
