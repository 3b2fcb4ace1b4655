/*
 * Brings marked page rows to an SDL window in one of two ways: it writes converted rows straight
 * into the window surface, or it streams them into a texture that a renderer draws. start picks
 * the method and first tears down whatever an earlier start built. present groups the marks into
 * runs of consecutive rows and converts each run. restore_after rebuilds what SDL discards.
 */
#include "platform/display/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstdint>

#include "platform/pixels/row_conversion.h"

namespace kv {
namespace {

// convert_rows is told only the bytes per pixel, so the channel masks must match the layout it
// writes.
bool is_32_bit_xrgb(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 &&
         format->Bmask == 0xFF;
}

bool is_565(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 2 && format->Rmask == 0xF800 && format->Gmask == 0x07E0 &&
         format->Bmask == 0x001F;
}

}  // namespace

bool SdlPresenter::start(PresentMethod method, SDL_Window* window, int first_row) {
  stop();
  method_ = method;
  window_ = window;
  first_row_ = first_row;
  // The surface path needs no renderer; if it fails, nothing is kept and present does nothing.
  if (method == PresentMethod::window_surface) return start_surface();

  renderer_ = SDL_CreateRenderer(window, -1, 0);
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 page_width, page_height);
  // This covers a failed renderer too, because texture_ stays null when no renderer was made.
  if (!texture_) {
    stop();
    return false;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  return true;
}

bool SdlPresenter::start_surface() {
  surface_ = SDL_GetWindowSurface(window_);
  if (!surface_ || !(is_32_bit_xrgb(surface_->format) || is_565(surface_->format))) {
    surface_ = nullptr;
    return false;
  }
  SDL_FillRect(surface_, nullptr, 0);
  return true;
}

void SdlPresenter::stop() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  surface_ = nullptr;
}

bool SdlPresenter::restore_after(const SDL_Event& event) {
  switch (event.type) {
    case SDL_RENDER_TARGETS_RESET:
      return true;
    case SDL_RENDER_DEVICE_RESET:
      // A device reset loses the renderer and texture, so both are rebuilt from the saved window
      // and row offset.
      if (method_ == PresentMethod::renderer) start(method_, window_, first_row_);
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
          method_ == PresentMethod::window_surface) {
        // A resize leaves the old surface pointer stale, so the surface is fetched again.
        start_surface();
        return true;
      }
      return event.window.event == SDL_WINDOWEVENT_EXPOSED ||
             event.window.event == SDL_WINDOWEVENT_SHOWN;
    default:
      return false;
  }
}

void SdlPresenter::present(const PixelView& page, const RowMarks& marks) {
  if (!texture_ && !surface_) return;
  if (surface_ && SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
  // Runs are split by at least one unmarked row, so a height of 5 gives at most 3 runs, which is
  // 5/2 + 1.
  SDL_Rect runs[page_height / 2 + 1];
  int run_count = 0;
  for (int row = 0; row < page_height;) {
    if (!marks.marked(row)) {
      ++row;
      continue;
    }
    const int first = row;
    while (row < page_height && marks.marked(row)) ++row;
    runs[run_count++] = {0, first, page_width, row - first};
    if (texture_)
      present_to_texture(page, first, row - first);
    else
      present_to_surface(page, first, row - first);
  }

  if (texture_) {
    // The texture holds the whole page, so all of it is copied, shifted down by first_row_, onto a
    // black frame.
    const SDL_Rect where{0, first_row_, page_width, page_height};
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &where);
    SDL_RenderPresent(renderer_);
    return;
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  // The conversions used page rows; the runs move to window rows only for the update.
  for (int i = 0; i < run_count; ++i) runs[i].y += first_row_;
  SDL_UpdateWindowSurfaceRects(window_, runs, run_count);
}

void SdlPresenter::present_to_texture(const PixelView& page, int first, int count) {
  const SDL_Rect rows{0, first, page_width, count};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &rows, &pixels, &pitch) != 0) return;
  convert_rows(page, first, count, static_cast<std::uint8_t*>(pixels), pitch, 4);
  SDL_UnlockTexture(texture_);
}

void SdlPresenter::present_to_surface(const PixelView& page, int first, int count) {
  const int top = first + first_row_;
  // Rows past the bottom of a shorter surface are dropped, and a surface narrower than the page
  // gets nothing.
  count = std::min(count, surface_->h - top);
  if (count <= 0 || surface_->w < page_width) return;
  auto* screen = static_cast<std::uint8_t*>(surface_->pixels) + top * surface_->pitch;
  convert_rows(page, first, count, screen, surface_->pitch, surface_->format->BytesPerPixel);
}

}  // namespace kv
