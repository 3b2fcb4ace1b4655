#pragma once

namespace kv {

// Raises `signal` in the calling thread and lets it take effect now, even if
// the thread blocks it; the thread's mask is as before afterwards.
void deliver_blocked(int signal);

// Restores the default action of `signal` and dies by it.
[[noreturn]] void die_by(int signal);

}  // namespace kv
