#pragma once

#include <signal.h>
#include <sys/types.h>

namespace kv {

// The signals the guardian takes through a signalfd; blocked before the fork.
sigset_t guardian_signals();

// The guardian's whole life: waits for `program`, answers its requests on
// `link`, and ends as the program ended.
[[noreturn]] void guard(pid_t program, int link, const sigset_t& watched);

}  // namespace kv
