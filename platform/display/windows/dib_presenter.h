#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/display/page_set.h"
#include "platform/display/screen_layout.h"
#include "platform/pixel_view.h"

namespace kv {

// Brings marked rows of a page to a window through GDI. It keeps the page as
// the window shows it, in the screen's own pixel format, so that only rows
// that differ are sent, and a repaint comes from memory without the page.
class DibPresenter {
 public:
  // For a window whose client area is `width` × `height`, on the screen the
  // window's device context draws to; false without one.
  bool start(HWND window, int width, int height);
  void stop();
  // Returns the rows that differed from what the window showed, or nothing
  // when there is no window.
  std::optional<RowMarks> present(const PixelView& page, const RowMarks& marks);
  // Draws `area` of the client area again from what it shows.
  void paint(HDC dc, const RECT& area);
  // Where the page shows in the client area.
  const PagePlacement& placement() const { return placement_; }

 private:
  void send_rows(HDC dc, int first, int count);

  HWND window_ = nullptr;
  int bytes_per_pixel_ = 4;
  PagePlacement placement_;
  std::vector<std::uint8_t> shown_;
  // Nothing shown yet: the next presentation writes and sends every row.
  bool stale_ = true;
};

}  // namespace kv
