/*
 * Watches for a display server that goes away under an SDL window. On X, the window's Xlib display
 * is handed to the x_connection_loss calls. On Wayland, the display is asked for a protocol error.
 */
#include "platform/display/linux/sdl_display_loss.h"

#include <SDL_syswm.h>
#include <wayland-client-core.h>

#include "platform/display/linux/x_connection_loss.h"

namespace kv {
namespace {

bool window_info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window && SDL_GetWindowWMInfo(window, &info);
}

}  // namespace

void survive_display_loss(SDL_Window* window) {
  // A null window stands for the video subsystem just started, before any window exists.
  if (!window) {
    forget_x_connection_loss();
    note_x_connection_loss();
    return;
  }
  SDL_SysWMinfo info;
  if (window_info(window, info) && info.subsystem == SDL_SYSWM_X11)
    survive_x_connection_loss(info.info.x11.display);
}

bool display_lost(SDL_Window* window) {
  // Needs no window info, so an X loss is still reported for any window.
  if (x_connection_broken()) return true;
  SDL_SysWMinfo info;
  return window_info(window, info) && info.subsystem == SDL_SYSWM_WAYLAND &&
         wl_display_get_error(info.info.wl.display) != 0;
}

}  // namespace kv
