/*
 * Reads the Linux /proc files for a process's peak resident memory and per-thread CPU time.
 */
#include "tests/support/process_usage.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kv::testing {

long peak_resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // stol skips the spaces after "VmHWM:" and stops at " kB".
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

long reset_own_peak() {
  // Writing 5 to clear_refs resets the peak; a failed write gives -1.
  if (!(std::ofstream("/proc/self/clear_refs") << "5" << std::flush)) return -1;
  return peak_resident_kib(getpid());
}

std::map<pid_t, double> thread_cpu_seconds(pid_t pid) {
  // Stat times are in clock ticks, converted with this rate.
  static const double ticks_per_second = static_cast<double>(sysconf(_SC_CLK_TCK));
  std::map<pid_t, double> seconds;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream file(task.path() / "stat");
    std::string stat;
    std::getline(file, stat);
    // The name in parentheses may hold spaces; the fields after it start at the third.
    const auto name_end = stat.rfind(')');
    // A thread that exits before its stat is read gives an empty line and is skipped.
    if (name_end == std::string::npos) continue;
    std::istringstream fields(stat.substr(name_end + 1));
    std::string skipped;
    // The token after ')' is field 3, so skipping fields 3 to 13 leaves utime (14) and stime (15)
    // next.
    for (int field = 3; field < 14; ++field) fields >> skipped;
    long user = 0, system = 0;
    if (!(fields >> user >> system)) continue;
    seconds[static_cast<pid_t>(std::stol(task.path().filename().string()))] =
        static_cast<double>(user + system) / ticks_per_second;
  }
  return seconds;
}

}  // namespace kv::testing
