/*
 * Implements the display calls over one process-wide DisplayCore. Opening resets the shared state
 * under the display lock, starts the presentation thread and waits on a promise for its verdict.
 * Closing stops and joins that thread before the back end and pages are destroyed. Every other
 * call takes the display lock and checks core.open, setting ENODEV when no display is open.
 */
#include "platform/display/display.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/console/console.h"
#include "platform/console/console_signals.h"
#include "platform/display/display_core.h"
#include "platform/display/presentation.h"
#include "platform/display/window_system.h"
#include "platform/error.h"

namespace kv {
namespace {

// A changed video mode can outlast the program (an X server keeps it), so
// every end of the program, signals included, gives the desktop its mode back.
void install_exit_step() {
  static std::once_flag installed;
  std::call_once(installed, [] { add_exit_step(close_display); });
}

}  // namespace

DisplayCore& display_core() {
  // Allocated and never deleted, so no static destructor can take it away from an exit step or a
  // late call.
  static DisplayCore* core = new DisplayCore;
  return *core;
}

int open_display_with(std::unique_ptr<Backend> backend, int depth, bool full_screen) {
  DisplayCore& core = display_core();
  std::string caption;
  {
    DisplayLockGuard hold(core.lock);
    // A second opening while one is open fails with EBUSY and changes nothing.
    if (core.open || core.presenter.joinable()) {
      set_error(EBUSY);
      return 1;
    }
    // Keys, pointer requests and input are reset on each opening, so nothing carries over from an
    // earlier display. The title does carry over, and an empty one falls back to the executable's
    // name.
    core.pages = std::make_unique<PageSet>(depth);
    core.input = WindowInput();
    core.keys = KeyBuffer();
    core.pointer_request = PointerRequest();
    core.title_changed = false;
    core.display_lost = false;
    core.backend = std::move(backend);
    caption = core.title.empty() ? executable_name() : core.title;
  }

  std::promise<bool> opened;
  auto result = opened.get_future();
  // Cleared before the thread starts, because the last close left it true.
  core.stopping.store(false);
  std::thread presenter(run_presentation, std::ref(core), depth, full_screen, caption,
                        std::move(opened));
  // get() blocks until the presentation thread reports whether the back end opened. On failure the
  // thread is joined before the back end and pages it used are dropped.
  if (!result.get()) {
    presenter.join();
    DisplayLockGuard hold(core.lock);
    core.backend.reset();
    core.pages.reset();
    set_error(ENODEV);
    return 1;
  }
  {
    DisplayLockGuard hold(core.lock);
    // The thread is stored only after a successful opening, which is the one close_display later
    // joins.
    core.presenter = std::move(presenter);
    core.open = true;
  }
  install_exit_step();
  return 0;
}

int open_display(int width, int height, int depth, int pages, int full_screen, int) {
  begin_graphics_phase();
  // Only page_width × page_height with two pages at depth 16 or 32 is accepted. The refresh rate
  // is unnamed and never read.
  if (width != page_width || height != page_height || pages != 2 || (depth != 16 && depth != 32)) {
    set_error(EINVAL);
    return 1;
  }
  return open_display_with(make_window_system_backend(), depth, full_screen != 0);
}

void close_display() {
  static std::mutex closing;
  // Serialises closers. A second caller waits here and then finds core.open false.
  std::lock_guard one_at_a_time(closing);
  DisplayCore& core = display_core();
  // If this thread holds the display lock, it is dropped first. Otherwise the presentation thread,
  // which takes the same lock, could not finish, and join would never return.
  core.lock.release_if_held();

  std::thread presenter;
  {
    DisplayLockGuard hold(core.lock);
    if (!core.open) return;
    core.open = false;
    presenter = std::move(core.presenter);
  }
  // stopping is stored before the alarm rings, so whatever the alarm prompts reads it as true.
  core.stopping.store(true, std::memory_order_release);
  core.pass_alarm.ring();
  presenter.join();

  // The back end and pages go only after the join, once the presentation thread no longer uses
  // them.
  DisplayLockGuard hold(core.lock);
  core.backend.reset();
  core.pages.reset();
}

bool display_is_open() {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  return core.open;
}

bool set_title(std::string_view title) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  // Cut to title_limit (127) characters. title_changed marks the title for the presentation side,
  // and it is kept without a display too.
  core.title = std::string(title.substr(0, title_limit));
  core.title_changed = true;
  return true;
}

std::optional<Image> create_image(int width, int height) {
  DisplayCore& core = display_core();
  int depth = 0;
  {
    DisplayLockGuard hold(core.lock);
    if (!core.open) {
      set_error(ENODEV);
      return std::nullopt;
    }
    // Only the depth is read under the lock; the image is created after the lock is released.
    depth = core.pages->depth();
  }
  auto image = Image::create(width, height, depth);
  if (!image) set_error(EINVAL);
  return image;
}

int select_pages(int work, int visible) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  if (!core.open) {
    set_error(ENODEV);
    return -1;
  }
  const int shown = core.pages->visible();
  const int previous = core.pages->select(work, visible);
  // The alarm rings only when the visible page really changed, so a new page is brought up without
  // waiting. The previous selection is returned packed.
  if (core.pages->visible() != shown) core.pass_alarm.ring();
  return previous;
}

bool query_pointer(PointerState& pointer) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  if (!core.open) {
    // Every field is -1 except confinement, which reads 0 without a display.
    pointer = {-1, -1, -1, -1, 0};
    set_error(ENODEV);
    return false;
  }
  return core.input.query(pointer);
}

bool set_pointer(int x, int y, int visibility, int confinement) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  if (!core.open) {
    set_error(ENODEV);
    return false;
  }
  PointerRequest& request = core.pointer_request;
  // Only x is tested, and y is taken as given. Requests build up in pointer_request until they are
  // carried out.
  if (x >= 0) request.move_to = std::array{x, y};
  if (visibility >= 0) request.visible = visibility > 0;
  if (confinement >= 0) request.confined = confinement > 0;
  return true;
}

int key_state(int scan_code) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  // Without a display, or after it was lost, only Escape can read as held, and only once typed in
  // the terminal. Every other scan code reads 0.
  if (!core.open || core.display_lost)
    return scan_code == escape_scan_code && console_escape_typed() ? key_held : 0;
  return core.input.key_state(scan_code);
}

}  // namespace kv
