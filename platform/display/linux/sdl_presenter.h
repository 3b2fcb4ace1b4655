#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/display/page_set.h"
#include "platform/display/screen_layout.h"
#include "platform/pixel_view.h"
#include "platform/pixels/page_scaler.h"

namespace kv {

// One way of bringing page rows to an SDL window, in the order they are tried:
// first the window surface, which on X is a shared-memory image the program
// writes its converted rows into, then a renderer with a streaming texture
// for servers without it (without a GPU that is a software 3D stack, with its
// own threads and tens of megabytes).
enum class PresentMethod { window_surface, renderer };
inline constexpr PresentMethod present_methods[] = {PresentMethod::window_surface,
                                                    PresentMethod::renderer};

// Brings marked rows of a page to the window through one method, converting
// them itself rather than leaving that to SDL, and placing the page on the
// window's surface as place_page says: scaled up when the surface is larger.
class SdlPresenter {
 public:
  SdlPresenter() = default;
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;
  ~SdlPresenter() { stop(); }

  bool start(PresentMethod method, SDL_Window* window);
  void stop();
  // Forgets the window's surface or renderer without a call to SDL, after the
  // display server went away.
  void abandon();
  // Rebuilds what the system threw away; true when everything must be presented again.
  bool restore_after(const SDL_Event& event);
  // Returns the rows that differed from what the window showed, or nothing
  // when there is no surface or texture to present to.
  std::optional<RowMarks> present(const PixelView& page, const RowMarks& marks);
  // Where the page shows, in window coordinates.
  const PagePlacement& placement() const { return placement_; }

 private:
  bool start_surface();
  void place(int width, int height);
  std::optional<RowMarks> present_to_surface(const PixelView& page, const RowMarks& marks);
  RowMarks present_to_texture(const PixelView& page, const RowMarks& marks);

  PresentMethod method_ = PresentMethod::window_surface;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  PagePlacement placement_;
  // Set when what the window shows is unknown: the next presentation writes
  // and sends every marked row and the black around the page.
  bool stale_ = true;
  // For a scaled page on the surface: the page as shown, before scaling.
  std::optional<PageScaler> scaler_;
  std::vector<std::uint32_t> shown_;
};

}  // namespace kv
