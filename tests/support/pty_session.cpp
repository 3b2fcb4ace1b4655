/*
 * Runs a program as the session leader of a fresh 80×24 pseudo-terminal and acts as the user
 * through the master descriptor. The constructor forks and execs the program on the slave side.
 * send() writes keys to the master, and read_output() appends what the program writes to output_;
 * wait_for_count() and wait_exit() drive it in 10 ms slices. wait_exit() stores the wait status in
 * status_, which also tells the destructor the child is already reaped.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kv {

PtySession::PtySession(std::vector<std::string> argv, std::string_view type_ahead, const std::string& working_dir) {
  int slave = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  // Taken from the slave before the program runs, so it records the terminal's initial settings.
  tcgetattr(slave, &settings_before_);
  // Written before the fork, these bytes already wait in the terminal's input queue when the
  // program first reads.
  if (write(master_, type_ahead.data(), type_ahead.size()) != ssize_t(type_ahead.size()))
    throw std::runtime_error("type-ahead not written");

  pid_ = fork();
  if (pid_ == 0) {
    close(master_);
    // Starts a new session with the slave as controlling terminal and as stdin, stdout and stderr,
    // so the child's pid is also its session id, which process_named() compares against.
    login_tty(slave);
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    // execv does no PATH search, so argv[0] must be a path; 127 on failure, as shells report a
    // command that could not run.
    execv(args[0], args.data());
    _exit(127);
  }
  // The parent drops its copy of the slave so that only the program holds it. This is done before
  // the pid check, so a failed fork leaves no descriptor open.
  close(slave);
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // Non-blocking, so neither a read nor a write on the master waits; read_output() relies on poll
  // for its waiting.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  if (!status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

pid_t PtySession::process_named(std::string_view name, std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string file = entry.path().filename();
      if (file.find_first_not_of("0123456789") != std::string::npos) continue;
      const pid_t pid = std::stoi(file);
      // A process gone between listing /proc and reading its stat yields an empty name and matches
      // nothing.
      const ProcessStat stat = process_stat(pid);
      // state ppid pgrp session ...
      if (stat.name == name && stat.fields.size() > 3 && stat.fields[3] == std::to_string(pid_)) return pid;
    }
    // Checked after a full scan, so even a zero timeout looks once.
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void PtySession::send(std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) != ssize_t(keys.size())) throw std::runtime_error("keys not sent");
}

void PtySession::read_output(int timeout_ms) {
  pollfd input{master_, POLLIN, 0};
  int ready = master_ >= 0 ? poll(&input, 1, timeout_ms) : -1;
  char bytes[4096];
  // At most 4096 bytes a call; callers loop until they have what they need.
  ssize_t count = ready > 0 ? read(master_, bytes, sizeof bytes) : 0;
  if (count > 0) {
    output_.append(bytes, std::size_t(count));
  } else if (ready != 0) {
    // Hung up or ended: nothing to wait on, so pace the caller's loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
  }
}

bool PtySession::wait_for(std::string_view text, std::chrono::milliseconds timeout) {
  return wait_for_count(text, 1, timeout);
}

bool PtySession::wait_for_count(std::string_view text, std::size_t times, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::size_t found = 0;
    // Counts overlapping matches over all output so far, including output from before the call:
    // "aa" in "aaa" counts twice. Counting stops at times, and times 0 succeeds at once.
    for (auto at = output_.find(text); at != std::string::npos && found < times; at = output_.find(text, at + 1))
      ++found;
    if (found >= times) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    read_output(10);
  }
}

termios PtySession::settings() const {
  termios now{};
  // On the master side this reads the terminal's settings, as the program sees them.
  if (tcgetattr(master_, &now) != 0) throw std::runtime_error("tcgetattr failed");
  return now;
}

std::optional<int> PtySession::wait_exit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Stored once; later calls return it without waiting, and the destructor no longer kills.
      status_ = status;
    } else if (std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    }
    // Keeps draining the master so a program blocked writing to a full terminal can still finish,
    // and collects its last output.
    read_output(10);
  }
  return status_;
}

void PtySession::hang_up() {
  // With master_ at -1, read_output() no longer polls and settings() throws.
  close(master_);
  master_ = -1;
}

std::string settings_text(const termios& settings) {
  char field[64];
  std::snprintf(field, sizeof field, "iflag %x oflag %x cflag %x lflag %x line %d cc", settings.c_iflag,
                settings.c_oflag, settings.c_cflag, settings.c_lflag, settings.c_line);
  std::string text = field;
  for (cc_t cc : settings.c_cc) {
    std::snprintf(field, sizeof field, " %d", cc);
    text += field;
  }
  std::snprintf(field, sizeof field, " speed %u/%u", cfgetispeed(&settings), cfgetospeed(&settings));
  return text + field;
}

ProcessStat process_stat(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The name runs from the first '(' to the last ')', since a command name may itself hold
  // parentheses or spaces: "42 (a) b) S 1" gives name "a) b" and fields[0] "S". A missing file
  // leaves line empty and the result empty.
  const auto open = line.find('('), close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return {};
  ProcessStat result{line.substr(open + 1, close - open - 1), {}};
  // close + 2 skips the ") " before the state field.
  std::istringstream fields(line.substr(close + 2));
  for (std::string field; fields >> field;) result.fields.push_back(field);
  return result;
}

}  // namespace kv
