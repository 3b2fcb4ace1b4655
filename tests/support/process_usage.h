#pragma once

#include <sys/types.h>

#include <map>

// What the kernel counts for a running process, read from /proc.
namespace kv::testing {

// The process's peak resident memory (VmHWM) in KiB, or -1 when it cannot be read.
long peak_resident_kib(pid_t pid);

// Lowers this process's peak resident memory to its present resident size and
// returns that size in KiB, or -1 where the kernel does not allow it.
long reset_own_peak();

// The CPU time (user and system) each thread of the process has used so far,
// in seconds, by thread id. The main thread's id is the process's.
std::map<pid_t, double> thread_cpu_seconds(pid_t pid);

}  // namespace kv::testing
