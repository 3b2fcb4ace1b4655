#pragma once

// The bytes the program sends its guardian over their socket.
namespace kv::guardian_link {

inline constexpr char graphics_phase = 'g';
// Answered with the same byte once the mode is read.
inline constexpr char keep_desktop_mode = 'm';

}  // namespace kv::guardian_link
