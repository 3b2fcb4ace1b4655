#pragma once

#include <memory>
#include <vector>

#include "platform/display/backend.h"

namespace kv::testing {

// Wraps the back end a test opens the display with and notes when each
// presentation pass starts: every pass begins by pumping the back end.
// Every call is made with the display lock held.
class PassRecorder final : public Backend {
 public:
  explicit PassRecorder(std::unique_ptr<Backend> backend);
  ~PassRecorder() override;
  // The recorder of the open display, or null; ask with the display lock held.
  static PassRecorder* current();

  bool open(int depth, bool full_screen, const std::string& caption) override {
    return backend_->open(depth, full_screen, caption);
  }
  void close() override { backend_->close(); }
  void pump(DisplayCore& core) override;
  std::array<bool, 128> held_keys() override { return backend_->held_keys(); }
  std::optional<RowMarks> present(const PixelView& page, const RowMarks& marks) override;

  long passes() const { return passes_; }
  // Clock readings at the start of the latest passes, at most a few thousand.
  const std::vector<double>& pass_starts() const { return pass_starts_; }
  // Clock readings as the latest presents had brought their rows to the
  // screen, at most a few thousand.
  const std::vector<double>& present_ends() const { return present_ends_; }

 private:
  std::unique_ptr<Backend> backend_;
  long passes_ = 0;
  std::vector<double> pass_starts_;
  std::vector<double> present_ends_;
};

}  // namespace kv::testing
