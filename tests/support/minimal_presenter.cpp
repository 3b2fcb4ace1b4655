/*
 * Forks a child that opens an SDL window on a given X display and draws a fixed animation every 30
 * ms until it is killed. The parent gets the child's id back, or -1 if fork fails. It refuses to
 * start when SDL video is already initialised in this process.
 */
#include "tests/support/minimal_presenter.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kv::testing {
namespace {

constexpr int width = 800, height = 600, square = 48;
constexpr auto frame_period = std::chrono::milliseconds(30);

[[noreturn]] void present_frames(const std::string& display_name, const std::string& title) {
  // Set in the child only, so the test's own environment is left unchanged.
  setenv("DISPLAY", display_name.c_str(), 1);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // _exit ends the child without running the parent's exit handlers or flushing its copied stdio
  // buffers.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(1);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) _exit(1);
  auto next = std::chrono::steady_clock::now();
  for (int frame = 0;; ++frame) {
    SDL_Event event;
    // Events are drained and discarded so the window keeps responding.
    while (SDL_PollEvent(&event)) {
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 40, 60));
    // The square's corner advances 7 and 5 pixels per frame and wraps; at frame 100 it is at (700,
    // 500).
    const SDL_Rect moving{frame * 7 % (width - square), frame * 5 % (height - square), square, square};
    SDL_FillRect(surface, &moving, SDL_MapRGB(surface->format, 230, 200, 40));
    SDL_UpdateWindowSurface(window);
    // Sleeping to an absolute deadline keeps the 30 ms cadence from drifting with drawing time.
    next += frame_period;
    std::this_thread::sleep_until(next);
  }
}

}  // namespace

pid_t start_minimal_presenter(const std::string& display_name, const std::string& title) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return -1;
  const pid_t child = fork();
  if (child == 0) present_frames(display_name, title);
  return child;
}

}  // namespace kv::testing
