/*
 * Keeps an unscaled copy of the page in shown_ and shows it through at most three ShmBuffers.
 * present puts the marked page rows into that copy, and reach marks the surface rows they cover in
 * damage_ and in every buffer's stale_ list. commit then takes a released buffer, rewrites only
 * its stale rows, attaches it and damages only damage_'s rows. Nothing is presented until resize
 * gives the surface a width.
 */
#include "platform/display/linux/shm_presenter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/display/row_runs.h"
#include "platform/pixels/row_conversion.h"
#include "platform/pixels/row_refresh.h"

namespace kv {

void ShmPresenter::resize(wl_shm* shm, int width, int height) {
  stop();
  shm_ = shm;
  width_ = width;
  height_ = height;
  placement_ = place_page(width, height, true);
  // An empty scaler_ is what selects the unscaled path in reach and write_rows.
  if (placement_.scaled()) scaler_.emplace(page_width, page_height, placement_.width, placement_.height);
  shown_.assign(std::size_t{page_width} * page_height, 0);
  damage_.assign(height, false);
  whole_ = true;
}

void ShmPresenter::stop() {
  buffers_.clear();
  stale_.clear();
  scaler_.reset();
  shown_ = {};
  damage_ = {};
  width_ = height_ = 0;
}

// Marks the surface rows that show page row `page_row`.
void ShmPresenter::reach(int page_row) {
  // The rows are half-open and counted from the placement's top; unscaled, page row 10 placed at y
  // 20 marks surface row 30 only.
  const int first = scaler_ ? scaler_->first_row_from(page_row) : page_row;
  const int last = scaler_ ? scaler_->last_row_from(page_row) : page_row + 1;
  for (int y = placement_.y + first; y < placement_.y + last; ++y) {
    if (y < 0 || y >= height_) continue;
    damage_[y] = true;
    for (auto& stale : stale_) stale[y] = true;
  }
}

RowMarks ShmPresenter::present(wl_surface* surface, const PixelView& page, const RowMarks& marks) {
  RowMarks sent;
  if (!started()) return sent;
  const bool whole = std::exchange(whole_, false);
  if (whole) {
    std::fill(damage_.begin(), damage_.end(), true);
    for (auto& stale : stale_) std::fill(stale.begin(), stale.end(), true);
  }
  for (int row = 0; row < page_height; ++row) {
    if (!whole && !marks.marked(row)) continue;
    auto* shown = reinterpret_cast<std::uint8_t*>(shown_.data() + std::size_t{page_width} * row);
    // A whole present converts every row. Otherwise refresh_row decides, and a row it reports
    // unchanged is neither returned nor damaged.
    if (whole)
      convert_rows(page, row, 1, shown, 0, 4);
    else if (!refresh_row(page, row, shown, 4))
      continue;
    sent.mark(row, 1);
    reach(row);
  }
  commit(surface);
  return sent;
}

ShmBuffer* ShmPresenter::free_buffer() {
  for (auto& buffer : buffers_)
    if (!buffer->busy()) return buffer.get();
  // With three buffers busy nothing is written; damage_ and stale_ keep the rows for a later
  // commit.
  if (buffers_.size() >= buffer_limit) return nullptr;
  auto buffer = ShmBuffer::create(shm_, width_, height_);
  if (!buffer) return nullptr;
  buffers_.push_back(std::move(buffer));
  stale_.emplace_back(height_, true);
  return buffers_.back().get();
}

// Surface rows [first, last) as they are to be shown: the page's rows,
// scaled or not, between black bars, and black where no page row reaches.
void ShmPresenter::write_rows(ShmBuffer& buffer, int first, int last) {
  const int top = std::max(first, placement_.y);
  const int bottom = std::min(last, placement_.y + placement_.height);
  // The horizontal bounds are clamped into the surface. A 1024-wide surface with an unscaled
  // 800-wide page at x 112 gives columns 112 to 912 for the page and black elsewhere.
  const int left = std::clamp(placement_.x, 0, width_);
  const int right = std::clamp(placement_.x + placement_.width, left, width_);
  for (int y = first; y < last; ++y) {
    std::uint32_t* out = buffer.row(y);
    if (y < top || y >= bottom) {
      std::fill(out, out + width_, 0);
      continue;
    }
    std::fill(out, out + left, 0);
    std::fill(out + right, out + width_, 0);
    if (!scaler_)
      std::memcpy(out + left, shown_.data() + std::size_t{page_width} * (y - placement_.y),
                  std::size_t(right - left) * 4);
  }
  // The scaled band is written after the loop in one call, from placement_.x on each row.
  if (scaler_ && top < bottom)
    scaler_->scale_rows(shown_.data(), page_width, top - placement_.y, bottom - placement_.y,
                        buffer.row(top) + placement_.x, width_);
}

void ShmPresenter::commit(wl_surface* surface) {
  if (!started() || std::find(damage_.begin(), damage_.end(), true) == damage_.end()) return;
  ShmBuffer* buffer = free_buffer();
  if (!buffer) return;
  const auto held = std::find_if(buffers_.begin(), buffers_.end(),
                                 [&](const auto& each) { return each.get() == buffer; });
  std::vector<bool>& stale = stale_[std::size_t(held - buffers_.begin())];
  // Only stale rows are rewritten; the other rows still hold what this buffer last showed.
  for_each_row_run(stale, [&](int first, int last) { write_rows(*buffer, first, last); });
  std::fill(stale.begin(), stale.end(), false);
  buffer->attach_to(surface);
  for_each_row_run(damage_, [&](int first, int last) {
    wl_surface_damage_buffer(surface, 0, first, width_, last - first);
  });
  // Cleared only after a commit, so a call that finds no free buffer keeps the damage.
  std::fill(damage_.begin(), damage_.end(), false);
  wl_surface_commit(surface);
}

}  // namespace kv
