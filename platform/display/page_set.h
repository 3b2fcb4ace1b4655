#pragma once

#include <bitset>
#include <cstdint>

#include "platform/display/display.h"
#include "platform/pixel_buffer.h"
#include "platform/pixel_view.h"
#include "platform/pixels/changed_rows.h"

namespace kv {

inline constexpr int page_width = 800;
inline constexpr int page_height = 600;

// A set of page rows.
class RowMarks {
 public:
  void mark(int first, int count);
  void unmark(int first, int count);
  void mark_all() { rows_.set(); }
  bool marked(int row) const { return rows_.test(row); }
  bool any() const { return rows_.any(); }
  void clear() { rows_.reset(); }
  RowMarks& operator|=(const RowMarks& other);
  RowMarks without(const RowMarks& other) const;

 private:
  std::bitset<page_height> rows_;
};

// The display's two pages and which of them is drawn on and shown.
class PageSet {
 public:
  // Both pages black (0x0000 or 0xFF000000), page 0 work and visible.
  explicit PageSet(int depth);

  int depth() const { return bytes_per_pixel_ * 8; }
  PixelView page(int index) const;
  PixelView work_page() const { return page(work_); }
  PixelView visible_page() const { return page(visible_); }
  int work() const { return work_; }
  int visible() const { return visible_; }
  int selection() const { return packed_selection(visible_, work_); }
  // Rows of the visible page that presentation has yet to look at.
  RowMarks& marks() { return marks_; }

  // Returns the previous selection; out-of-range values leave their page as it is.
  int select(int work, int visible);

  // Drawing on the work page covered rows from `first` on, and gave pixels
  // of those `changed` says new values.
  void drew(int first, const pixels::ChangedRows& changed);
  // The marked rows less those the screen shows as they are: at rest a page
  // switch between two equal pages leaves nothing to look at.
  RowMarks rows_to_present() const;
  // Presentation brought `shown` rows of the visible page to the screen, and
  // `sent` of them differed from what it showed before.
  void presented(const RowMarks& shown, const RowMarks& sent);
  // The screen lost what it showed: every row must be presented anew.
  void screen_lost();

 private:
  int bytes_per_pixel_;
  std::ptrdiff_t stride_;
  PixelBuffer pixels_[2];
  int work_ = 0;
  int visible_ = 0;
  RowMarks marks_;
  // Of each page, the rows the screen shows as they are now.
  RowMarks on_screen_[2];
};

}  // namespace kv
