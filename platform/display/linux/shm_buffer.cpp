/*
 * Creates one XRGB8888 picture that the compositor can read: an anonymous memory file of width ×
 * height × 4 bytes is mapped for writing and handed over as a single wl_buffer, after which only
 * the mapping and the buffer are kept. attach_to sets the busy flag and the buffer's release event
 * clears it, so rows are written only while busy() is false.
 */
#include "platform/display/linux/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kv {

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, int width, int height) {
  // Four bytes per pixel; an 800 × 600 picture takes 1,920,000 bytes.
  const std::size_t size = std::size_t(width) * height * 4;
  const int fd = memfd_create("kestovaria-page", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* pixels = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(size)) == 0)
    pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory; the pool and the descriptor are no longer needed.
  wl_shm_pool_destroy(pool);
  close(fd);
  std::unique_ptr<ShmBuffer> made(new ShmBuffer(buffer, static_cast<std::uint32_t*>(pixels), size, width));
  static constexpr wl_buffer_listener listener{.release = released};
  // made.get() is the listener's data, so released reaches this object; the destructor destroys
  // the buffer before it unmaps the memory.
  wl_buffer_add_listener(buffer, &listener, made.get());
  return made;
}

ShmBuffer::~ShmBuffer() {
  wl_buffer_destroy(buffer_);
  munmap(pixels_, size_);
}

void ShmBuffer::attach_to(wl_surface* surface) {
  wl_surface_attach(surface, buffer_, 0, 0);
  busy_ = true;
}

void ShmBuffer::released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

}  // namespace kv
