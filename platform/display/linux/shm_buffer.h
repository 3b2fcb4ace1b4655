#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>

namespace kv {

// One XRGB8888 picture in memory shared with the compositor. It is busy from
// being attached until the compositor releases it, and only then written.
class ShmBuffer {
 public:
  // Null when the memory or the buffer cannot be had.
  static std::unique_ptr<ShmBuffer> create(wl_shm* shm, int width, int height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  std::uint32_t* row(int y) { return pixels_ + std::ptrdiff_t{y} * width_; }
  int width() const { return width_; }
  bool busy() const { return busy_; }
  // Attaches it to `surface`; busy until released.
  void attach_to(wl_surface* surface);

 private:
  ShmBuffer(wl_buffer* buffer, std::uint32_t* pixels, std::size_t size, int width)
      : buffer_(buffer), pixels_(pixels), size_(size), width_(width) {}
  static void released(void* data, wl_buffer*);

  wl_buffer* buffer_;
  std::uint32_t* pixels_;
  std::size_t size_;
  int width_;
  bool busy_ = false;
};

}  // namespace kv
