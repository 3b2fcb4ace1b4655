#pragma once

#include <wayland-client.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/display/linux/shm_buffer.h"
#include "platform/display/page_set.h"
#include "platform/display/screen_layout.h"
#include "platform/pixel_view.h"
#include "platform/pixels/page_scaler.h"

namespace kv {

// Brings page rows to a Wayland surface through shared memory, without any
// 3D stack: the rows that changed are converted to XRGB8888 (a 16-bit page
// widened by shifting, as on X), written into a buffer the compositor has
// released, and only they are damaged. A surface larger than the page shows
// it scaled up with its aspect kept, as place_page says.
class ShmPresenter {
 public:
  // The surface's size in pixels; everything is presented anew.
  void resize(wl_shm* shm, int width, int height);
  void stop();
  bool started() const { return width_ > 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Takes the marked rows of `page` into the picture the surface is to show,
  // and commits it if a buffer is free; returns the rows that differed.
  RowMarks present(wl_surface* surface, const PixelView& page, const RowMarks& marks);
  // Commits what is still to be shown once a buffer is free again.
  void commit(wl_surface* surface);
  // Every row is sent again with the next commit.
  void present_all() { whole_ = true; }
  const PagePlacement& placement() const { return placement_; }

 private:
  static constexpr int buffer_limit = 3;

  void reach(int page_row);
  void write_rows(ShmBuffer& buffer, int first, int last);
  ShmBuffer* free_buffer();

  wl_shm* shm_ = nullptr;
  int width_ = 0, height_ = 0;
  PagePlacement placement_;
  std::optional<PageScaler> scaler_;
  // The page as the surface is to show it, before scaling.
  std::vector<std::uint32_t> shown_;
  bool whole_ = true;
  // Surface rows changed since the last commit.
  std::vector<bool> damage_;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
  // Per buffer, the surface rows it holds out of date.
  std::vector<std::vector<bool>> stale_;
};

}  // namespace kv
