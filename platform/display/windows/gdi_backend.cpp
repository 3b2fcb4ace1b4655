#include "platform/display/windows/gdi_backend.h"

// Not written yet: opening always fails, so the program runs without a display.
namespace kv {
namespace {

class GdiBackend final : public Backend {
 public:
  bool open(int, bool, const std::string&) override { return false; }
  void close() override {}
  void pump(DisplayCore&) override {}
  std::array<bool, 128> held_keys() override { return {}; }
  std::optional<RowMarks> present(const PixelView&, const RowMarks&) override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<Backend> make_gdi_backend() { return std::make_unique<GdiBackend>(); }

}  // namespace kv
