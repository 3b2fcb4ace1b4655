/*
 * Runs the Windows program under Wine inside a TmuxTerminal, through a shell script written to a
 * temporary folder of each session. The script saves stty settings before and after the program.
 * It waits for a go file when keys are typed ahead and writes the exit status to a file. The C++
 * side reads those files and the tmux screen. Sessions share the prefix from prefix(), which is
 * WINEPREFIX when set. Otherwise one is made once per process and removed at exit.
 */
#include "tests/support/wine_session.h"

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/menu_text.h"
#include "tests/support/pty_session.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

const std::string program = KESTOVARIA_WINDOWS_PROGRAM;
const std::string source_dir = KESTOVARIA_SOURCE_DIR;

std::string temporary_folder(const char* name) {
  // mkdtemp fills the XXXXXX in place, so the returned string names the folder actually made.
  std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  return pattern;
}

std::string shell_word(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Set by make_prefix() and read by end_own_prefix() at exit.
std::string own_prefix;

void end_own_prefix() {
  // The prefix's server is stopped before its folder is removed, so no Wine process still holds
  // it.
  std::system(("WINEPREFIX=" + shell_word(own_prefix) + " wineserver -k >/dev/null 2>&1").c_str());
  std::filesystem::remove_all(own_prefix);
}

// The prefix is whole once the server that made it has ended: before that,
// every new console's keys come about ten seconds late. A persistent server
// then saves each session the server's start and Wine's check of the prefix;
// Wine's services, started with it here, live on attached to no terminal.
std::string make_prefix() {
  own_prefix = temporary_folder("kv-wine-prefix");
  const std::string environment = "WINEPREFIX=" + shell_word(own_prefix) + " WINEDEBUG=-all ";
  // An empty override disables those libraries for the first boot. wineserver -w then waits for
  // that server to end, and -p starts a persistent one. The second wineboot then starts Wine's
  // services under it.
  if (std::system((environment + "WINEDLLOVERRIDES='mscoree,mshtml=' wineboot -i >/dev/null 2>&1").c_str()) != 0 ||
      std::system((environment + "wineserver -w && " + environment + "wineserver -p && " + environment +
                   "wineboot </dev/null >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("wineboot could not make a Wine prefix in " + own_prefix);
  // Registered only after both steps succeed.
  std::atexit(end_own_prefix);
  return own_prefix;
}

template <typename Done>
bool wait_until(Done done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace

const std::string& WineSession::prefix() {
  // Made on the first call only; a non-empty WINEPREFIX in the environment is used instead of
  // making one.
  static const std::string made = [] {
    const char* given = std::getenv("WINEPREFIX");
    return given && *given ? std::string(given) : make_prefix();
  }();
  return made;
}

WineSession::WineSession(const WineOptions& options) : folder_(temporary_folder("kv-wine-session")) {
  const std::string started_in = options.folder.empty() ? source_dir : options.folder;
  const std::string executable = options.folder.empty() ? program : options.folder + "/kestovaria.exe";
  if (!std::filesystem::is_regular_file(executable))
    throw std::runtime_error(executable + " is missing: cmake --preset windows && cmake --build --preset windows");
  const std::string environment =
      (options.display.empty() ? "unset DISPLAY WAYLAND_DISPLAY\n" : "export DISPLAY=" + shell_word(options.display) + "\n") +
      "export WINEPREFIX=" + shell_word(options.prefix.empty() ? prefix() : options.prefix) + " WINEDEBUG=-all\n";
  // With keys to type ahead, the script stalls here until the go file appears; the constructor
  // makes that file after sending them.
  const std::string wait_for_keys =
      options.type_ahead.empty() ? "" : "while [ ! -e go ]; do sleep 0.02; done\n";
  // Wine's console process, in this terminal's session, outlives the program
  // and gives the terminal its settings back as it ends.
  const std::string conhost_gone =
      "for i in $(seq 250); do ps -s $$ -o comm= | grep -q conhost || break; sleep 0.02; done\n";
  // The shell outlives a Ctrl+C (a handler, unlike an ignored signal, is not
  // inherited by wine) to write the status and the settings after.
  std::ofstream(folder_ + "/run.sh") << "trap : INT\n"

                                     << "cd " << shell_word(folder_) << "\n"
                                     << "stty -g > before\n"
                                     << environment << wait_for_keys
                                     << "cd " << shell_word(started_in) << "\n"
                                     << "wine " << shell_word(executable) << " " << options.redirection << "\n"
                                     << "status=$?\n"
                                     << "cd " << shell_word(folder_) << "\n"
                                     << conhost_gone
                                     << "stty -g > after\n"
                                     << "echo $status > status.new && mv status.new status\n"
                                     << "exec sleep 100000\n";
  // exec makes the shell running run.sh the pane's own process, which program_pid() expects as the
  // program's parent. The script ends in a long sleep so the pane and its screen outlive the
  // program. It writes the status through a rename, so wait_exit() never sees a partial file.
  terminal_.emplace(options.rows, "exec sh " + shell_word(folder_ + "/run.sh"), options.columns);
  if (!options.type_ahead.empty()) {
    // Keys sent once stty has saved the settings, but before wine starts, wait in the terminal's
    // input queue for the program.
    wait_until([&] { return std::filesystem::exists(folder_ + "/before"); }, 10s);
    send_keys(options.type_ahead);
    std::ofstream(folder_ + "/go");
  }
}

WineSession::~WineSession() {
  if (!status_) {
    // A zero timeout scans /proc once; the program may already be gone.
    if (pid_t pid = program_pid(0ms); pid > 0) kill(pid, SIGKILL);
  }
  // Ending the tmux server ends the script and whatever still runs in its terminal.
  terminal_.reset();
  std::filesystem::remove_all(folder_);
}

void WineSession::send_keys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    // Quoted because run() hands its arguments to the shell.
    terminal_->run("send-keys " + shell_word(key));
    // Wine waits a moment after ESC for the rest of a sequence, and a busy
    // machine may stretch that moment.
    std::this_thread::sleep_for(key == "Escape" ? 500ms : 100ms);
  }
}

std::vector<std::string> WineSession::rows() { return terminal_->rows(); }

bool WineSession::wait_for_screen(const std::function<bool(const std::vector<std::string>&)>& done,
                                  std::chrono::milliseconds timeout) {
  return wait_until([&] { return done(rows()); }, timeout);
}

bool WineSession::wait_for_rows(const std::vector<std::string>& top, std::chrono::milliseconds timeout) {
  return wait_for_screen(
      [&](const std::vector<std::string>& screen) {
        // Every row past top must be blank: with nine menu lines on a 24-row screen, rows 9 to 23
        // must be empty strings.
        if (screen.size() < top.size()) return false;
        for (std::size_t row = 0; row < screen.size(); ++row) {
          if (screen[row] != (row < top.size() ? top[row] : std::string())) return false;
        }
        return true;
      },
      timeout);
}

std::string WineSession::screen_text() {
  std::string text;
  for (const std::string& row : rows()) text += row + "\n";
  return text;
}

pid_t WineSession::program_pid(std::chrono::milliseconds timeout) {
  const std::string pane = terminal_->run("display-message -p '#{pane_pid}'");
  // The reply's first line is the pane's process id, the shell running run.sh.
  const std::string shell = pane.substr(0, pane.find('\n'));
  pid_t found = -1;
  wait_until(
      [&] {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
          const std::string file = entry.path().filename();
          if (file.find_first_not_of("0123456789") != std::string::npos) continue;
          const ProcessStat stat = process_stat(std::stoi(file));
          // state ppid ...
          if (stat.name == "kestovaria.exe" && stat.fields.size() > 1 && stat.fields[1] == shell) {
            found = std::stoi(file);
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

std::string WineSession::read_file(const std::string& name) {
  std::stringstream text;
  text << std::ifstream(folder_ + "/" + name).rdbuf();
  std::string read = text.str();
  while (!read.empty() && read.back() == '\n') read.pop_back();
  return read;
}

std::optional<int> WineSession::wait_exit(std::chrono::milliseconds timeout) {
  // Once read, the status is kept and later calls return it without waiting.
  if (!status_ && wait_until([&] { return std::filesystem::exists(folder_ + "/status"); }, timeout))
    status_ = std::stoi(read_file("status"));
  return status_;
}

std::string WineSession::settings_before() { return read_file("before"); }
std::string WineSession::settings_after() { return read_file("after"); }

// Copies expected_menu_lines from menu_text.h into a vector.
std::vector<std::string> menu_rows() { return {std::begin(expected_menu_lines), std::end(expected_menu_lines)}; }

}  // namespace kv
