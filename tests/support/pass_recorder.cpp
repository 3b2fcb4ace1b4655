/*
 * A back end that forwards each call to the one it wraps, counting passes and noting clock times.
 * The newest instance is registered in a file-scope pointer.
 */
#include "tests/support/pass_recorder.h"

#include "platform/clock.h"

namespace kv::testing {
namespace {
PassRecorder* live = nullptr;

void note_now(std::vector<double>& readings) {
  constexpr std::size_t kept = 4096;
  // At 4096 readings the oldest 2048 are dropped before the append, leaving 2049.
  if (readings.size() == kept) readings.erase(readings.begin(), readings.begin() + kept / 2);
  readings.push_back(clock_seconds());
}
}  // namespace

PassRecorder::PassRecorder(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  live = this;
}

PassRecorder::~PassRecorder() {
  if (live == this) live = nullptr;
}

PassRecorder* PassRecorder::current() { return live; }

void PassRecorder::pump(DisplayCore& core) {
  note_now(pass_starts_);
  ++passes_;
  backend_->pump(core);
}

std::optional<RowMarks> PassRecorder::present(const PixelView& page, const RowMarks& marks) {
  auto sent = backend_->present(page, marks);
  // The time is noted after the wrapped present returns.
  note_now(present_ends_);
  return sent;
}

}  // namespace kv::testing
