// The whole program as a player feels it, measured from outside: started on a
// pseudo-terminal, its window watched through the X server's damage reports,
// its threads and memory read from /proc.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/minimal_presenter.h"
#include "tests/support/process_usage.h"
#include "tests/support/pty_session.h"
#include "tests/support/spread.h"
#include "tests/support/x_client.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::Spread;
using xtest::Rect;
using xtest::XClient;

const std::string program_path = KESTOVARIA_PROGRAM;
const std::string repository = KESTOVARIA_SOURCE_DIR;
const std::string title = "Kestovaria";
const std::string minimal_title = "minimal presenter";

constexpr auto measured = 10s;
constexpr auto startup_watch = 2s;
// Long enough for the fade-in and the cursor's trail to die away.
constexpr auto settle = 2s;
constexpr auto motion_step = 10ms;
// One presentation sends its rectangles in one burst; presentations are 10 ms apart.
constexpr unsigned long burst_gap_ms = 5;

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Milliseconds from typing `key` to the first drawing in the program's window.
// Every window made on the root from then on is watched from its creation,
// before anything can be drawn in it; the program's is known by its name once
// it shows. Nothing when no window shows or nothing is drawn in it.
std::optional<double> time_to_first_frame(XClient& x, PtySession& session, char key, Window& window) {
  struct Watched {
    Window window;
    std::unique_ptr<xtest::DamageWatch> damage;
    std::optional<Clock::time_point> first_drawn;
  };
  std::vector<Watched> watched;
  Display* display = x.display();
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  x.sync();
  const auto typed = Clock::now();
  session.send(std::string(1, key));
  while (Clock::now() - typed < startup_watch) {
    XEvent event;
    while (XCheckWindowEvent(display, root, SubstructureNotifyMask, &event)) {
      if (event.type == CreateNotify) {
        const Window made = event.xcreatewindow.window;
        watched.push_back({made, std::make_unique<xtest::DamageWatch>(x, made), std::nullopt});
      }
    }
    for (Watched& each : watched)
      if (!each.first_drawn && !each.damage->take().empty()) each.first_drawn = Clock::now();
    std::this_thread::sleep_for(1ms);
  }
  XSelectInput(display, root, NoEventMask);
  x.sync();
  for (XEvent event; XCheckWindowEvent(display, root, SubstructureNotifyMask, &event);) {
  }
  const auto found = x.find_window(title);
  if (!found) return std::nullopt;
  window = *found;
  for (const Watched& each : watched)
    if (each.window == window && each.first_drawn) return milliseconds(*each.first_drawn - typed);
  return std::nullopt;
}

// CPU seconds used so far by everything the program runs but its polling
// thread, which is the main thread of its process: its other threads, and the
// guardian process that waits on it.
double cpu_beside_polling(pid_t program, pid_t guardian) {
  double used = 0;
  for (const pid_t process : {program, guardian})
    for (const auto& [thread, seconds] : testing::thread_cpu_seconds(process))
      if (thread != program) used += seconds;
  return used;
}

double seconds_of(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The intervals between frames presented in `window` over the measured time,
// while the pointer circles over it so that every frame differs. A frame is one
// burst of damage reports, timed by the server's clock.
std::vector<double> frame_intervals_while_pointer_moves(XClient& x, Window window) {
  const Rect client = x.client_geometry(window);
  xtest::DamageWatch damage(x, window);
  damage.take();  // creating the watch reports the whole window
  std::vector<unsigned long> frames;
  unsigned long last_report = 0;
  const auto start = Clock::now();
  for (int step = 1; Clock::now() - start < measured; ++step) {
    const double angle = step * 0.05;
    x.move_pointer(client.x + client.width / 2 + static_cast<int>(200 * std::cos(angle)),
                   client.y + client.height / 2 + static_cast<int>(200 * std::sin(angle)));
    for (const auto& report : damage.take()) {
      if (frames.empty() || report.time_ms - last_report > burst_gap_ms) frames.push_back(report.time_ms);
      last_report = report.time_ms;
    }
    std::this_thread::sleep_until(start + step * motion_step);
  }
  std::vector<double> intervals;
  for (std::size_t i = 1; i < frames.size(); ++i)
    intervals.push_back(static_cast<double>(frames[i] - frames[i - 1]));
  return intervals;
}

// The minimal presenter on the same server, measured as the program is.
std::optional<Spread> minimal_presenter_frames(XClient& x, const std::string& display_name) {
  const pid_t child = testing::start_minimal_presenter(display_name, minimal_title);
  if (child < 0) return std::nullopt;
  std::optional<Spread> spread;
  if (const auto window = x.find_window(minimal_title)) {
    const Rect client = x.client_geometry(*window);
    x.move_pointer(client.x + client.width / 2, client.y + client.height / 2);
    spread = testing::spread_of(frame_intervals_while_pointer_moves(x, *window));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return spread;
}

// The figures of the program, started in `session` and waiting for the
// choice, from typing `key` to the end of the moving pointer's measurement;
// the error that stopped them, or null.
const char* measure_program(benchmark::State& state, XClient& x, PtySession& session, pid_t program,
                            char key) {
  Window window = None;
  const auto first_frame = time_to_first_frame(x, session, key, window);
  if (!first_frame) return "no frame presented in a window";
  // In full screen the first report is the mode switch redrawing the screen, not a frame.
  if (key <= '2') state.counters["first_frame_ms"] = *first_frame;

  const pid_t guardian = session.pid();
  const Rect client = x.client_geometry(window);
  x.focus(window);
  x.move_pointer(client.x + client.width / 2, client.y + client.height / 2);
  std::this_thread::sleep_for(settle);

  double used = cpu_beside_polling(program, guardian);
  auto from = Clock::now();
  std::this_thread::sleep_for(measured);
  state.counters["rest_cpu_%"] =
      100 * (cpu_beside_polling(program, guardian) - used) / seconds_of(Clock::now() - from);
  state.counters["threads"] = static_cast<double>(testing::thread_cpu_seconds(program).size());

  used = cpu_beside_polling(program, guardian);
  from = Clock::now();
  const auto intervals = frame_intervals_while_pointer_moves(x, window);
  state.counters["moving_cpu_%"] =
      100 * (cpu_beside_polling(program, guardian) - used) / seconds_of(Clock::now() - from);
  state.counters["frames"] = static_cast<double>(intervals.size() + 1);
  testing::report_spread(state, "frame_", testing::spread_of(intervals));
  state.counters["peak_MiB"] = static_cast<double>(testing::peak_resident_kib(program)) / 1024;
  state.counters["guardian_peak_MiB"] =
      static_cast<double>(testing::peak_resident_kib(guardian)) / 1024;
  return nullptr;
}

// One run of the program in the mode of choice key 1 to 4: a window on
// $DISPLAY for 1 and 2, full screen on $KV_FULLSCREEN_DISPLAY for 3 and 4;
// then the minimal presenter on the same server.
void BM_WholeProgram(benchmark::State& state) {
  const char key = static_cast<char>('0' + state.range(0));
  const char* variable = key >= '3' ? "KV_FULLSCREEN_DISPLAY" : "DISPLAY";
  const char* display_name = std::getenv(variable);
  if (!display_name || !*display_name) {
    state.SkipWithError((std::string(variable) + " names no X server: see scripts/x_servers.sh").c_str());
    return;
  }
  XClient x(display_name);
  if (!x.connected()) {
    state.SkipWithError((std::string("no X server at ") + display_name).c_str());
    return;
  }

  for (auto _ : state) {
    x.move_pointer(0, 0);  // away from where the window will be
    PtySession session({"/usr/bin/env", std::string("DISPLAY=") + display_name, program_path}, "",
                       repository);
    const pid_t program = session.wait_for("Press 1-4 to select...") ? session.process_named("kestovaria") : -1;
    const char* error = program < 0 ? "no menu on the terminal"
                                    : measure_program(state, x, session, program, key);
    // The normal exit steps, which give a full-screen desktop its mode back;
    // the guardian then ends as the program did.
    kill(program < 0 ? session.pid() : program, SIGTERM);
    if (!session.wait_exit(5s) && !error) error = "did not end on SIGTERM";
    if (error) {
      state.SkipWithError(error);
      return;
    }

    const auto minimal = minimal_presenter_frames(x, display_name);
    if (!minimal) {
      state.SkipWithError("the minimal presenter did not show");
      return;
    }
    testing::report_spread(state, "minimal_", *minimal);
  }
}
BENCHMARK(BM_WholeProgram)->ArgName("key")->DenseRange(1, 4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kv
