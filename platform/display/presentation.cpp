/*
 * Runs the presentation thread. It opens the backend and reports the result through the promise,
 * then loops until core.stopping is set. Each pass runs under the display lock: it pumps window
 * events, reacts to activation changes, samples held keys while active, presents the visible
 * page's rows that need it, and clears the marks. Between passes it sleeps about 10 ms, or less
 * when the alarm rings.
 */
#include "platform/display/presentation.h"

#include <chrono>

#include "platform/display/window_system.h"

namespace kv {
namespace {

constexpr auto pass_period = std::chrono::milliseconds(10);

void run_pass(DisplayCore& core) {
  core.backend->pump(core);
  if (core.input.take_activation_change()) {
    // Activation changes mark every row, so the whole visible page is presented again.
    core.pages->marks().mark_all();
    set_presentation_priority(core.input.active());
  }
  if (core.input.active()) core.input.sample_keys(core.backend->held_keys());
  PageSet& pages = *core.pages;
  const RowMarks rows = pages.rows_to_present();
  if (rows.any()) {
    if (const auto sent = core.backend->present(pages.visible_page(), rows)) pages.presented(rows, *sent);
  }
  pages.marks().clear();
}

}  // namespace

void run_presentation(DisplayCore& core, int depth, bool full_screen, std::string caption,
                      std::promise<bool> opened) {
  const bool ok = core.backend->open(depth, full_screen, caption);
  // Set before any early return, so the opener always receives an answer.
  opened.set_value(ok);
  if (!ok) return;

  auto next = std::chrono::steady_clock::now();
  while (!core.stopping.load(std::memory_order_acquire)) {
    {
      DisplayLockGuard hold(core.lock);
      run_pass(core);
    }
    next += pass_period;
    const auto now = std::chrono::steady_clock::now();
    // After an overrun, the next pass starts now instead of running a burst of catch-up passes.
    if (next < now) next = now;
    // A pass brought forward by a page switch starts the period again, so
    // passes stay about 10 ms apart and in step with the frames.
    if (core.pass_alarm.sleep_until(next)) next = std::chrono::steady_clock::now();
  }
  core.backend->close();
  set_presentation_priority(false);
}

}  // namespace kv
