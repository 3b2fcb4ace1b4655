/*
 * A back end that presents into an 800 × 600 buffer of 32-bit pixels and takes its window state
 * from the test instead of a window system. A file-scope pointer holds the newest instance so that
 * test helpers can find it. feed and request_close store input that the next pump applies to the
 * display core, and present converts marked page rows into the buffer.
 */
#include "tests/support/memory_backend.h"

#include "platform/display/display_core.h"
#include "platform/pixels/row_conversion.h"

namespace kv::testing {
namespace {
MemoryBackend* live = nullptr;
}

// The newest instance always wins; destroying an older one leaves a newer registration alone.
MemoryBackend::MemoryBackend() { live = this; }

MemoryBackend::~MemoryBackend() {
  if (live == this) live = nullptr;
}

MemoryBackend* MemoryBackend::current() { return live; }

bool MemoryBackend::open(int, bool, const std::string&) {
  // Each open clears the buffer to zeros, but presented_rows_ keeps counting.
  screen_.assign(std::size_t{page_width} * page_height, 0);
  return true;
}

void MemoryBackend::feed(const MemoryWindow& window) {
  window_ = window;
  window_fed_ = true;
}

void MemoryBackend::pump(DisplayCore& core) {
  WindowInput& input = core.input;
  // window_fed_ starts true, so the first pump applies the default window: focused, inside and at
  // (0, 0).
  if (window_fed_) {
    input.set_focused(window_.focused);
    input.set_minimised(window_.minimised);
    input.set_inside(window_.inside);
    input.moved_to(window_.x, window_.y);
    window_fed_ = false;
  }
  // One close request is queued per request_close call since the last pump.
  for (; close_requests_ > 0; --close_requests_) queue_close_request(core);

  PointerRequest& request = core.pointer_request;
  if (request.move_to) {
    pointer_.moved_to = request.move_to;
    input.moved_to((*request.move_to)[0], (*request.move_to)[1]);
  }
  if (request.visible) pointer_.hidden = !*request.visible;
  if (request.confined) {
    pointer_.confined = *request.confined;
    input.set_confined(*request.confined);
  }
  // The request is cleared so that each move, visibility or confinement is applied once.
  request = PointerRequest();
}

std::optional<RowMarks> MemoryBackend::present(const PixelView& page, const RowMarks& marks) {
  for (int row = 0; row < page_height; ++row) {
    // Only marked rows are converted and counted, and the marks come back unchanged, as all of
    // them were shown.
    if (!marks.marked(row)) continue;
    auto* screen = reinterpret_cast<std::uint8_t*>(screen_.data() + std::size_t{page_width} * row);
    convert_rows(page, row, 1, screen, page_width * 4, 4);
    ++presented_rows_;
  }
  return marks;
}

}  // namespace kv::testing
