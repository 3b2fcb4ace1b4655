#include "platform/console/program_end.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/console/console_signals.h"
#include "platform/console/console_restore.h"

namespace kv {
namespace {

std::atomic<bool> ending{false};

// Never destroyed: a signal may end the program while exit steps run.
struct ExitSteps {
  std::mutex mutex;
  std::vector<void (*)()> steps;
};
ExitSteps& exit_steps() {
  static ExitSteps& steps = *new ExitSteps;
  return steps;
}

// Another way of ending already runs the exit steps and will end the process.
void end_at_exit() {
  if (!end_program()) for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

void end_program_at_exit() {
  static std::once_flag installed;
  std::call_once(installed, [] { std::atexit(end_at_exit); });
}

void add_exit_step(void (*step)()) {
  end_program_at_exit();
  std::lock_guard lock(exit_steps().mutex);
  exit_steps().steps.push_back(step);
}

bool end_program() {
  if (ending.exchange(true)) return false;
  give_back_console();
  std::vector<void (*)()> steps;
  {
    std::lock_guard lock(exit_steps().mutex);
    steps = exit_steps().steps;
  }
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) (*step)();
  return true;
}

bool program_ending() { return ending.load(); }

}  // namespace kv
