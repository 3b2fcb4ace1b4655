#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display/backend.h"

namespace kv::testing {

// Window events a test feeds to the memory back end, handled by its next pass.
struct MemoryWindow {
  bool focused = true;
  bool minimised = false;
  bool inside = true;
  int x = 0, y = 0;
  std::array<bool, 128> keys{};
};

// The pointer visibility, confinement and move that passes carried out.
struct PointerEffect {
  bool hidden = false, confined = false;
  std::optional<std::array<int, 2>> moved_to;
};

// Presents into memory instead of a window, and takes its window events from
// the test. Every call is made with the display lock held.
class MemoryBackend final : public Backend {
 public:
  MemoryBackend();
  ~MemoryBackend() override;
  // The memory back end of the open display, or null; ask with the display lock held.
  static MemoryBackend* current();

  bool open(int depth, bool full_screen, const std::string& caption) override;
  void close() override {}
  void pump(DisplayCore& core) override;
  std::array<bool, 128> held_keys() override { return window_.keys; }
  std::optional<RowMarks> present(const PixelView& page, const RowMarks& marks) override;

  void feed(const MemoryWindow& window);
  void request_close() { ++close_requests_; }
  // 800 × 600 as 0xAARRGGBB, and the rows converted since opening.
  const std::vector<std::uint32_t>& screen() const { return screen_; }
  long presented_rows() const { return presented_rows_; }
  const PointerEffect& pointer_effect() const { return pointer_; }

 private:
  MemoryWindow window_;
  bool window_fed_ = true;
  int close_requests_ = 0;
  PointerEffect pointer_;
  std::vector<std::uint32_t> screen_;
  long presented_rows_ = 0;
};

}  // namespace kv::testing
