#pragma once

// The bytes the program sends its guardian over their socket.
namespace kv::guardian_link {

inline constexpr char graphics_phase = 'g';
// Answered with the same byte once the mode is read.
inline constexpr char keep_desktop_mode = 'm';

}  // namespace kv::guardian_link

namespace kv {

// Tells the guardian that keys typed in the terminal are no longer echoed, so
// that it discards pending input whenever it gives the terminal back.
void tell_guardian_graphics_phase();

}  // namespace kv
