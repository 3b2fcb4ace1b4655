#pragma once

#include <string>
#include <string_view>

namespace kv {

// What a terminal shows of `output` written after the menu's last line:
// its characters without control sequences, line ends or other control bytes.
inline std::string printed_after_menu(std::string_view output) {
  const std::string_view last_line = "Press 1-4 to select...";
  const auto menu = output.rfind(last_line);
  if (menu != std::string_view::npos) output.remove_prefix(menu + last_line.size());
  std::string text;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(output[i]);
    if (byte == 0x1B && i + 1 < output.size() && output[i + 1] == '[') {
      // A control sequence ends at its first byte from '@' to '~'.
      for (i += 2; i < output.size() && (output[i] < '@' || output[i] > '~'); ++i) {
      }
    } else if (byte == 0x1B) {
      ++i;
    } else if (byte >= 0x20 && byte != 0x7F) {
      text += output[i];
    }
  }
  return text;
}

}  // namespace kv
