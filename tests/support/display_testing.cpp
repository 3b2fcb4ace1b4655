/*
 * Test hooks into the display layer. Opening wraps the chosen back end in a PassRecorder, so each
 * pass is counted and timed. Every other function takes the display lock, checks that a display is
 * open and that the live recorder or memory back end exists, and then returns a copy, or a default
 * when either is missing. Passes run under that same lock, so each result is one consistent
 * reading.
 */
#include "tests/support/display_testing.h"

#include <chrono>
#include <thread>

#include "platform/display/display_core.h"
#include "platform/display/linux/sdl_backend.h"
#include "tests/support/pass_recorder.h"

namespace kv::testing {
namespace {

int open_recorded(std::unique_ptr<Backend> backend, int depth, bool full_screen) {
  // A depth other than 16 or 32 returns 1 before anything is opened, and the unused back end is
  // destroyed when the parameter goes.
  if (depth != 16 && depth != 32) return 1;
  // The recorder owns the back end and forwards each call to it, so the display sees a single back
  // end.
  return open_display_with(std::make_unique<PassRecorder>(std::move(backend)), depth, full_screen);
}

// Runs `look` on the memory back end of the open display, with the lock held.
template <typename Result, typename Look>
Result with_memory(Result otherwise, Look look) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  MemoryBackend* backend = MemoryBackend::current();
  // A closed display, or one opened on a window back end, yields `otherwise` instead of calling
  // `look`.
  return core.open && backend ? look(*backend) : otherwise;
}

// One of the pass recorder's lists of clock readings, taken with the lock held.
std::vector<double> recorded(const std::vector<double>& (PassRecorder::*readings)() const) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  PassRecorder* recorder = PassRecorder::current();
  // The member pointer picks which reading list to copy, and the copy is taken while locked, so
  // later passes cannot change it.
  return core.open && recorder ? (recorder->*readings)() : std::vector<double>();
}

}  // namespace

int open_memory_display(int depth) {
  return open_recorded(std::make_unique<MemoryBackend>(), depth, false);
}

int open_window_display(int depth, bool full_screen, std::span<const PresentMethod> methods) {
  return open_recorded(make_sdl_backend(methods), depth, full_screen);
}

int current_selection() {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  return core.open ? core.pages->selection() : -1;
}

std::vector<std::uint8_t> page_pixels(int page) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  // Only pages 0 and 1 exist; any other index gives an empty vector.
  if (!core.open || page < 0 || page > 1) return {};
  const PixelView view = core.pages->page(page);
  // Copies stride × height bytes, including any padding at row ends; for example, a stride of 1600
  // and a height of 600 copy 960,000 bytes.
  return {view.data, view.data + view.stride * view.height};
}

void wait_for_passes(int count) {
  // Each call takes and releases the lock, so passes can run while the loop below sleeps.
  const auto passes = [] {
    DisplayCore& core = display_core();
    DisplayLockGuard hold(core.lock);
    PassRecorder* recorder = PassRecorder::current();
    return core.open && recorder ? std::optional(recorder->passes()) : std::nullopt;
  };
  const auto start = passes();
  // With no recorder (a display not opened here, or none open), it returns at once.
  if (!start) return;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto now = passes();
    // Counts from the first reading: with start 10 and count 3 it returns once passes reach 13, or
    // as soon as the display closes.
    if (!now || *now >= *start + count) return;
  }
}

std::vector<double> pass_starts() { return recorded(&PassRecorder::pass_starts); }
std::vector<double> present_ends() { return recorded(&PassRecorder::present_ends); }

std::vector<std::uint32_t> memory_screen() {
  return with_memory(std::vector<std::uint32_t>(), [](MemoryBackend& b) { return b.screen(); });
}

long presented_rows() {
  return with_memory(0L, [](MemoryBackend& b) { return b.presented_rows(); });
}

void feed_memory_window(const MemoryWindow& window) {
  // with_memory needs a result type, so the lambda returns a dummy 0.
  with_memory(0, [&](MemoryBackend& b) {
    b.feed(window);
    return 0;
  });
}

void feed_memory_close_request() {
  with_memory(0, [](MemoryBackend& b) {
    b.request_close();
    return 0;
  });
}

PointerEffect memory_pointer_effect() {
  return with_memory(PointerEffect(), [](MemoryBackend& b) { return b.pointer_effect(); });
}

std::optional<int> pop_window_key() {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  return core.keys.pop();
}

int queued_close_notices() {
  // Drains every queued notice, so a later call counts only those queued since.
  int count = 0;
  while (display_core().events.pop()) ++count;
  return count;
}

}  // namespace kv::testing
