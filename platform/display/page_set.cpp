/*
 * Holds the display's two pages and tracks, row by row, what presentation still has to send.
 * marks_ collects rows of the visible page to look at, while on_screen_ records, for each page,
 * the rows the screen shows exactly as they are. drew clears on_screen_ only for rows that
 * changed, and rows_to_present drops rows already on screen. presented records what reached the
 * screen, and a page switch or a lost screen marks every row.
 */
#include "platform/display/page_set.h"

#include <algorithm>
#include <new>

namespace kv {

void RowMarks::mark(int first, int count) {
  const int begin = std::max(first, 0);
  // Clipped to the page: mark(598, 10) sets only rows 598 and 599, and a count of zero or less
  // sets nothing.
  const int end = std::min(first + count, page_height);
  for (int row = begin; row < end; ++row) rows_.set(row);
}

void RowMarks::unmark(int first, int count) {
  const int begin = std::max(first, 0);
  const int end = std::min(first + count, page_height);
  for (int row = begin; row < end; ++row) rows_.reset(row);
}

RowMarks& RowMarks::operator|=(const RowMarks& other) {
  rows_ |= other.rows_;
  return *this;
}

RowMarks RowMarks::without(const RowMarks& other) const {
  RowMarks rest;
  rest.rows_ = rows_ & ~other.rows_;
  return rest;
}

PageSet::PageSet(int depth)
    : bytes_per_pixel_(depth / 8), stride_(std::ptrdiff_t{page_width} * (depth / 8)) {
  const std::size_t bytes = static_cast<std::size_t>(stride_) * page_height;
  const std::uint32_t black = bytes_per_pixel_ == 2 ? 0x0000 : 0xFF000000;
  for (auto& pixels : pixels_) {
    pixels = allocate_pixels(bytes, bytes_per_pixel_, black);
    if (!pixels) throw std::bad_alloc();
  }
}

PixelView PageSet::page(int index) const {
  return {pixels_[index].get(), stride_, page_width, page_height, bytes_per_pixel_};
}

void PageSet::drew(int first, const pixels::ChangedRows& changed) {
  // Rows drawn with the values they already had still match the screen, so only changed rows lose
  // their on-screen status.
  for (int row = 0; row < changed.size(); ++row)
    if (changed.changed(row)) on_screen_[work_].unmark(first + row, 1);
  // Hidden-page drawing marks nothing, because a later switch marks every row anyway.
  if (work_ == visible_) marks_.mark(first, changed.size());
}

RowMarks PageSet::rows_to_present() const { return marks_.without(on_screen_[visible_]); }

void PageSet::presented(const RowMarks& shown, const RowMarks& sent) {
  // Sent rows now differ from what the other page had shown there, so the other page stops
  // matching in those rows. Shown rows that were not sent matched both pages and stay as they are.
  on_screen_[visible_] |= shown;
  RowMarks& other = on_screen_[1 - visible_];
  other = other.without(sent);
}

void PageSet::screen_lost() {
  for (RowMarks& rows : on_screen_) rows.clear();
  marks_.mark_all();
}

int PageSet::select(int work, int visible) {
  const int previous = selection();
  // Only when both are negative do they reset to page 0; a single negative value leaves its page
  // unchanged.
  if (work < 0 && visible < 0) work = visible = 0;
  if (work == 0 || work == 1) work_ = work;
  // Only a real change of visible page marks every row; reselecting the same page marks nothing.
  if ((visible == 0 || visible == 1) && visible != visible_) {
    visible_ = visible;
    marks_.mark_all();
  }
  return previous;
}

}  // namespace kv
