#pragma once

#include <fstream>
#include <string>

// The process's peak resident memory, from its own accounting in /proc.
namespace kv {

// The value of a "Name:  1234 kB" line of /proc/self/status, in KiB, or -1.
inline long process_status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Lowers the peak to the present resident size and returns that size in KiB,
// or -1 where the kernel does not allow it.
inline long reset_peak_memory() {
  if (!(std::ofstream("/proc/self/clear_refs") << "5" << std::flush)) return -1;
  return process_status_kib("VmHWM");
}

// The peak resident size in KiB since the last reset.
inline long peak_memory() { return process_status_kib("VmHWM"); }

}  // namespace kv
