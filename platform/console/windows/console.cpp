#include "platform/console/console.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <mutex>
#include <span>

#include "platform/console/console_restore.h"
#include "platform/console/console_signals.h"
#include "platform/console/key_ring.h"
#include "platform/console/program_end.h"
#include "platform/console/windows/console_key_decoder.h"
#include "platform/console/windows/control_handler.h"
#include "platform/clock.h"
#include "platform/error.h"

namespace kv {
namespace {

constexpr int escape = 27;

// The modes found at first use, for give_back_console, which may run on any
// thread at any moment and so takes no lock.
struct SavedMode {
  std::atomic<bool> saved{false};
  DWORD mode = 0;
};
SavedMode input_mode_before;
SavedMode output_mode_before;
std::atomic<bool> graphics_phase{false};

struct Console {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  bool input_is_console = false;
  bool output_is_console = false;

  std::mutex output_mutex;
  SHORT rows = 0;  // the window's height at first use
  SHORT top = 0;   // the window's top row, at first use and after every output

  // Keys come from the program's thread and, closing, from the control handler's.
  std::mutex keys_mutex;
  ConsoleKeyDecoder decoder;
  KeyRing keys;
  double last_look = 0;  // when console_escape_typed last took the console's events
};

// The console's calls fail for a closed or broken handle, which errno calls an I/O error.
void console_failed() { set_error(EIO); }

void save_mode(HANDLE handle, SavedMode& before, DWORD wanted_bits) {
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) return;
  before.mode = mode;
  before.saved.store(true);
  if ((mode | wanted_bits) != mode && !SetConsoleMode(handle, mode | wanted_bits)) console_failed();
}

// Processed input makes Ctrl+C and Ctrl+Break control events, never keys;
// processed output moves the cursor for CR and LF and wraps at the last
// column. Consoles start that way, so normally nothing changes.
Console& start_console() {
  auto* console = new Console;
  DWORD mode = 0;
  console->input_is_console = GetConsoleMode(console->input, &mode);
  if (console->input_is_console) save_mode(console->input, input_mode_before, ENABLE_PROCESSED_INPUT);
  CONSOLE_SCREEN_BUFFER_INFO info;
  console->output_is_console = GetConsoleScreenBufferInfo(console->output, &info);
  if (console->output_is_console) {
    console->rows = SHORT(info.srWindow.Bottom - info.srWindow.Top + 1);
    console->top = info.srWindow.Top;
    save_mode(console->output, output_mode_before, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
  }
  end_program_at_exit();
  return *console;
}

// Never destroyed: the control handler's thread may use it while the process ends.
Console& console() {
  static Console& started = start_console();
  return started;
}

void write_all(HANDLE output, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(output, bytes.data(), DWORD(bytes.size()), &written, nullptr) || written == 0) {
      console_failed();
      return;
    }
    bytes.remove_prefix(written);
  }
}

// Decodes the key events already in the console's input, without waiting:
// how many events it took, or -1 when the input cannot be read.
int take_events(Console& console) {
  INPUT_RECORD records[64];
  int taken = 0;
  for (;;) {
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(console.input, &pending)) return -1;
    DWORD count = 0;
    if (pending == 0 || !ReadConsoleInputW(console.input, records, DWORD(std::size(records)), &count) || count == 0)
      return taken;
    taken += int(count);
    for (const INPUT_RECORD& record : std::span(records, count)) {
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      console.decoder.decode({bool(key.bKeyDown), key.wVirtualKeyCode, key.wVirtualScanCode,
                              char16_t(key.uChar.UnicodeChar), key.dwControlKeyState},
                             console.keys);
    }
  }
}

void push_key(int code) {
  Console& typed = console();
  std::lock_guard lock(typed.keys_mutex);
  typed.keys.push(code);
}

}  // namespace

void clear_console() {
  Console& shown = console();
  std::lock_guard lock(shown.output_mutex);
  if (!shown.output_is_console) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(shown.output, &info)) {
    console_failed();
    return;
  }
  const COORD top_left{0, shown.top};
  const SHORT rows = std::min<SHORT>(shown.rows, SHORT(info.dwSize.Y - shown.top));
  const DWORD cells = DWORD(info.dwSize.X) * DWORD(std::max<SHORT>(rows, 0));
  DWORD done = 0;
  if (!FillConsoleOutputCharacterW(shown.output, L' ', cells, top_left, &done) ||
      !FillConsoleOutputAttribute(shown.output, info.wAttributes, cells, top_left, &done) ||
      !SetConsoleCursorPosition(shown.output, top_left))
    console_failed();
}

void write_console_line(std::string_view text) {
  Console& shown = console();
  std::lock_guard lock(shown.output_mutex);
  write_all(shown.output, text);
  write_all(shown.output, "\r\n");
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (shown.output_is_console && GetConsoleScreenBufferInfo(shown.output, &info)) shown.top = info.srWindow.Top;
}

// Waiting on the input handle returns as soon as events come, and at the
// latest after 50 ms, when a close request may have left a key. A wake-up
// that brings no event is followed by a plain 50 ms sleep, so that a handle
// that stays signalled can never make this spin.
int read_console_key() {
  Console& typed = console();
  install_control_handler(push_key);
  bool woken = false;
  for (;;) {
    int taken = -1;
    {
      std::lock_guard lock(typed.keys_mutex);
      if (typed.input_is_console) taken = take_events(typed);
      if (auto key = typed.keys.pop()) return *key;
    }
    if (taken < 0 || (woken && taken == 0)) {
      Sleep(50);
      woken = false;
    } else {
      woken = WaitForSingleObject(typed.input, 50) == WAIT_OBJECT_0;
    }
  }
}

// Without a display the frame loop asks at full speed. The console is looked
// at once a millisecond at most: each look is a call into the console's
// driver (under Wine, a round trip to its server).
bool console_escape_typed() {
  Console& typed = console();
  std::lock_guard lock(typed.keys_mutex);
  const double now = clock_seconds();
  if (typed.input_is_console && now - typed.last_look >= 0.001) {
    take_events(typed);
    typed.last_look = now;
  }
  return typed.keys.take_through(escape);
}

void begin_graphics_phase() { graphics_phase.store(true); }

// Keys typed into the console while the graphics were shown would otherwise
// reach the shell's next prompt.
void give_back_console() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input_mode_before.saved.load()) SetConsoleMode(input, input_mode_before.mode);
  if (output_mode_before.saved.load()) SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), output_mode_before.mode);
  if (graphics_phase.load()) FlushConsoleInputBuffer(input);
}

}  // namespace kv
