/*
 * Brings page rows to an SDL window through the window surface or through a renderer's streaming
 * texture, converting the rows itself. start picks the method and calls place, which sets
 * placement_ and, for a scaled surface, builds scaler_ and the unscaled copy in shown_.
 * restore_after sets stale_ on resets, size changes and exposure, rebuilding the surface or
 * renderer where needed. The next present then writes the whole page. Otherwise the surface path
 * writes only marked rows that refresh_row reports, and the texture path writes every marked row.
 */
#include "platform/display/linux/sdl_presenter.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/display/row_runs.h"
#include "platform/pixels/row_conversion.h"
#include "platform/pixels/row_refresh.h"

namespace kv {
namespace {

// Only this layout and 565 are taken, since rows are converted here at 4 or 2 bytes per pixel.
bool is_32_bit_xrgb(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 &&
         format->Bmask == 0xFF;
}

bool is_565(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 2 && format->Rmask == 0xF800 && format->Gmask == 0x07E0 &&
         format->Bmask == 0x001F;
}

// Runs of set rows, as rectangles `width` wide from x, offset by y.
std::vector<SDL_Rect> row_runs(const std::vector<bool>& rows, int x, int y, int width) {
  std::vector<SDL_Rect> runs;
  // Rows {F,T,T,F,T} with x 10, y 20 and width 800 give {10,21,800,2} and {10,24,800,1}.
  for_each_row_run(rows, [&](int first, int end) { runs.push_back({x, y + first, width, end - first}); });
  return runs;
}

}  // namespace

bool SdlPresenter::start(PresentMethod method, SDL_Window* window) {
  // A restart after a device reset first frees the old renderer and texture.
  stop();
  method_ = method;
  window_ = window;
  stale_ = true;
  if (method == PresentMethod::window_surface) return start_surface();

  renderer_ = SDL_CreateRenderer(window, -1, 0);
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 page_width, page_height);
  int width = 0, height = 0;
  // A missing renderer or texture leaves texture_ null; stop frees whatever was made, and the
  // caller tries the next method.
  if (!texture_ || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    stop();
    return false;
  }
  // A scaled page looks as a monitor's scaler shows a smaller mode.
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Placed by the renderer's output size in pixels.
  place(width, height);
  return true;
}

bool SdlPresenter::start_surface() {
  surface_ = SDL_GetWindowSurface(window_);
  // Any other surface format is refused, so the renderer is tried next.
  if (!surface_ || !(is_32_bit_xrgb(surface_->format) || is_565(surface_->format))) {
    surface_ = nullptr;
    return false;
  }
  place(surface_->w, surface_->h);
  stale_ = true;
  return true;
}

void SdlPresenter::place(int width, int height) {
  // The surface method scales by itself, onto 32-bit pixels only; the renderer scales its texture.
  placement_ = place_page(width, height, !surface_ || surface_->format->BytesPerPixel == 4);
  if (surface_ && placement_.scaled()) {
    // shown_ keeps the page unscaled at 4 bytes per pixel, since scaled screen rows cannot be
    // compared row by row with the page.
    scaler_.emplace(page_width, page_height, placement_.width, placement_.height);
    shown_.resize(std::size_t{page_width} * page_height);
  } else {
    scaler_.reset();
    shown_ = {};
  }
}

void SdlPresenter::stop() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  // The surface belongs to the window and is only forgotten here, never freed.
  surface_ = nullptr;
  scaler_.reset();
  shown_ = {};
}

void SdlPresenter::abandon() {
  // Nulled first, so stop makes no SDL call on a dead connection.
  texture_ = nullptr;
  renderer_ = nullptr;
  stop();
}

bool SdlPresenter::restore_after(const SDL_Event& event) {
  switch (event.type) {
    // Texture contents are gone but the texture stays, so a full repaint is enough.
    case SDL_RENDER_TARGETS_RESET:
      stale_ = true;
      return true;
    case SDL_RENDER_DEVICE_RESET:
      // Renderer and texture are gone; start builds both again.
      if (method_ == PresentMethod::renderer) start(method_, window_);
      stale_ = true;
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (method_ == PresentMethod::window_surface) {
          // A resized window has a new surface, which is fetched and placed afresh.
          start_surface();
        } else if (renderer_) {
          int width = 0, height = 0;
          SDL_GetRendererOutputSize(renderer_, &width, &height);
          place(width, height);
        }
        stale_ = true;
        return true;
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN) {
        stale_ = true;
        return true;
      }
      return false;
    default:
      return false;
  }
}

std::optional<RowMarks> SdlPresenter::present(const PixelView& page, const RowMarks& marks) {
  if (surface_) return present_to_surface(page, marks);
  if (texture_) return present_to_texture(page, marks);
  return std::nullopt;
}

std::optional<RowMarks> SdlPresenter::present_to_surface(const PixelView& page, const RowMarks& marks) {
  // On a failed lock stale_ stays as it was, so a pending full repaint is not lost.
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return std::nullopt;
  // Reads and clears stale_ at once; a whole pass blacks the surface and converts every row.
  const bool whole = std::exchange(stale_, false);
  if (whole) SDL_FillRect(surface_, nullptr, 0);
  const int bytes_per_pixel = surface_->format->BytesPerPixel;
  auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
  RowMarks sent;
  std::vector<SDL_Rect> changed;

  if (scaler_) {
    // Rows of the page that changed are kept unscaled in shown_; the screen
    // rows they reach are scaled again.
    std::vector<bool> reached(static_cast<std::size_t>(scaler_->height()));
    for (int row = 0; row < page_height; ++row) {
      // Unmarked rows are skipped unless the whole page is due.
      if (!whole && !marks.marked(row)) continue;
      auto* shown = reinterpret_cast<std::uint8_t*>(shown_.data() + std::size_t{page_width} * row);
      if (whole)
        convert_rows(page, row, 1, shown, 0, 4);
      else if (!refresh_row(page, row, shown, 4))
        continue;
      sent.mark(row, 1);
      // Screen rows are counted from the top of the scaled page; each one this page row feeds is
      // marked for rescaling.
      for (int y = scaler_->first_row_from(row); y < scaler_->last_row_from(row); ++y) reached[y] = true;
    }
    changed = row_runs(reached, placement_.x, placement_.y, placement_.width);
    for (const SDL_Rect& run : changed) {
      auto* out = reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t{run.y} * surface_->pitch) + run.x;
      // Rows relative to the scaled page; pitch / 4 is the stride in 32-bit pixels, which holds
      // because only 4-byte surfaces scale.
      scaler_->scale_rows(shown_.data(), page_width, run.y - placement_.y, run.y - placement_.y + run.h,
                          out, surface_->pitch / 4);
    }
  } else {
    // The surface itself holds the page as shown.
    const int rows = std::max(std::min(page_height, surface_->h - placement_.y), 0);
    std::vector<bool> written(static_cast<std::size_t>(rows));
    const int columns = std::min(page_width, surface_->w - placement_.x);
    // Narrowed to the columns that fit, so conversion never writes past the surface's right edge.
    const PixelView visible{page.data, page.stride, columns, page.height, page.bytes_per_pixel};
    for (int row = 0; row < rows; ++row) {
      if (!whole && !marks.marked(row)) continue;
      std::uint8_t* screen = pixels + std::ptrdiff_t{placement_.y + row} * surface_->pitch +
                             std::ptrdiff_t{placement_.x} * bytes_per_pixel;
      if (whole)
        convert_rows(visible, row, 1, screen, 0, bytes_per_pixel);
      else if (!refresh_row(visible, row, screen, bytes_per_pixel))
        continue;
      written[row] = true;
      sent.mark(row, 1);
    }
    changed = row_runs(written, placement_.x, placement_.y, columns);
  }

  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  // A whole pass sends the black border too; otherwise only the changed rectangles go.
  if (whole)
    SDL_UpdateWindowSurface(window_);
  else if (!changed.empty())
    SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
  return sent;
}

// The texture is shown whole each time: every row given counts as sent.
RowMarks SdlPresenter::present_to_texture(const PixelView& page, const RowMarks& marks) {
  std::vector<bool> rows(page_height);
  // A stale texture takes every row.
  for (int row = 0; row < page_height; ++row) rows[row] = stale_ || marks.marked(row);
  for (const SDL_Rect& run : row_runs(rows, 0, 0, page_width)) {
    void* pixels = nullptr;
    int pitch = 0;
    // A run whose lock fails is left out of this pass.
    if (SDL_LockTexture(texture_, &run, &pixels, &pitch) != 0) continue;
    convert_rows(page, run.y, run.h, static_cast<std::uint8_t*>(pixels), pitch, 4);
    SDL_UnlockTexture(texture_);
  }
  const SDL_Rect where{placement_.x, placement_.y, placement_.width, placement_.height};
  // Clears to the black draw colour set in start, then draws the texture at its placement.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &where);
  SDL_RenderPresent(renderer_);
  stale_ = false;
  // Marks come back unchanged, not only the rows written.
  return marks;
}

}  // namespace kv
