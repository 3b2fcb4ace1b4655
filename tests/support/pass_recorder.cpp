#include "tests/support/pass_recorder.h"

#include "platform/clock.h"

namespace kv::testing {
namespace {
PassRecorder* live = nullptr;
}

PassRecorder::PassRecorder(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  live = this;
}

PassRecorder::~PassRecorder() {
  if (live == this) live = nullptr;
}

PassRecorder* PassRecorder::current() { return live; }

void PassRecorder::pump(DisplayCore& core) {
  constexpr std::size_t kept = 4096;
  if (pass_starts_.size() == kept) pass_starts_.erase(pass_starts_.begin(), pass_starts_.begin() + kept / 2);
  pass_starts_.push_back(clock_seconds());
  ++passes_;
  backend_->pump(core);
}

}  // namespace kv::testing
