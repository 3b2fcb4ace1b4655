/*
 * Wraps a list of back-end makers as one Backend. open makes each back end in order and keeps the
 * first that opens, and every other call forwards to it. While none is chosen, calls do nothing
 * and return an empty key table or no row marks.
 */
#include "platform/display/linux/first_backend.h"

namespace kv {
namespace {

class FirstBackend final : public Backend {
 public:
  explicit FirstBackend(std::vector<BackendMaker> makers) : makers_(std::move(makers)) {}

  bool open(int depth, bool full_screen, const std::string& caption) override {
    for (const BackendMaker& make : makers_) {
      std::unique_ptr<Backend> backend = make();
      // A back end that fails to open is destroyed at the end of its iteration before the next
      // maker runs.
      if (backend->open(depth, full_screen, caption)) {
        chosen_ = std::move(backend);
        return true;
      }
    }
    return false;
  }
  void close() override {
    if (chosen_) chosen_->close();
    // Once reset, the calls fall back to empty results until a later open succeeds.
    chosen_.reset();
  }
  void pump(DisplayCore& core) override {
    if (chosen_) chosen_->pump(core);
  }
  std::array<bool, 128> held_keys() override { return chosen_ ? chosen_->held_keys() : std::array<bool, 128>{}; }
  std::optional<RowMarks> present(const PixelView& page, const RowMarks& marks) override {
    return chosen_ ? chosen_->present(page, marks) : std::nullopt;
  }

 private:
  std::vector<BackendMaker> makers_;
  std::unique_ptr<Backend> chosen_;
};

}  // namespace

std::unique_ptr<Backend> make_first_backend(std::vector<BackendMaker> makers) {
  return std::make_unique<FirstBackend>(std::move(makers));
}

}  // namespace kv
