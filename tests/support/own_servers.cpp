/*
 * Starts Xvfb and Weston as child processes held in Background objects, each stopped when its
 * object goes. start_own_x learns the display number Xvfb writes to a pipe. OwnCompositor runs
 * Weston against its own Xvfb in a temporary runtime folder and treats the socket's appearance as
 * ready. On destruction it stops Weston, then Xvfb, then removes the folder.
 */
#include "tests/support/own_servers.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace kv::testing {
namespace {

using namespace std::chrono_literals;

template <typename Done>
bool wait_for(Done done, std::chrono::milliseconds timeout) {
  // Polls every 20 ms until `done` holds; it returns false once the deadline passes.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

}  // namespace

Background::Background(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                       int fd_out) {
  pid_ = fork();
  // The parent returns here; if fork fails, pid_ is -1, so running and stop do nothing.
  if (pid_ != 0) return;
  const int nowhere = open("/dev/null", O_RDWR);
  dup2(nowhere, STDIN_FILENO);
  // Standard output goes to fd_out when given, which lets Xvfb report its display number through a
  // pipe.
  dup2(fd_out >= 0 ? fd_out : nowhere, STDOUT_FILENO);
  dup2(nowhere, STDERR_FILENO);
  // Its own process group: a signal meant for the test's terminal is not its.
  setpgid(0, 0);
  // putenv keeps the string's own storage, which stays valid because exec or _exit follows.
  for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // 127 marks a program that could not be executed.
  _exit(127);
}

// WNOHANG returns 0 while the child still runs; once the child is reaped, the call fails, so
// running gives false.
bool Background::running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

void Background::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Waits up to 5 s for the child to be reaped after SIGTERM; otherwise it sends SIGKILL and waits
  // without limit.
  if (!wait_for([&] { return waitpid(pid_, nullptr, WNOHANG) != 0; }, 5000ms)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

OwnX start_own_x() {
  OwnX x;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return x;
  // -displayfd 1 makes Xvfb write its chosen display number to its standard output, here the pipe.
  x.server.emplace(std::vector<std::string>{"Xvfb", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                            "-displayfd", "1"},
                   std::vector<std::string>{}, pipe_fds[1]);
  // The parent closes the write end so the read below sees end of file if Xvfb exits without
  // writing.
  close(pipe_fds[1]);
  std::string number;
  char byte = 0;
  while (read(pipe_fds[0], &byte, 1) == 1 && byte != '\n') number += byte;
  close(pipe_fds[0]);
  // No number means Xvfb did not start, and it is stopped.
  if (number.empty()) x.server.reset();
  else x.display = ":" + number;
  return x;
}

OwnCompositor::OwnCompositor() {
  char folder[] = "/tmp/kv-compositor-XXXXXX";
  // On failure runtime_dir_ stays empty and start returns false.
  if (mkdtemp(folder)) runtime_dir_ = folder;
}

OwnCompositor::~OwnCompositor() {
  compositor_.reset();
  screen_.server.reset();
  std::error_code ignored;
  if (!runtime_dir_.empty()) std::filesystem::remove_all(runtime_dir_, ignored);
}

bool OwnCompositor::start() {
  if (runtime_dir_.empty()) return false;
  // A restart reuses the X server that is already running.
  if (!screen_.server) screen_ = start_own_x();
  if (!screen_.server) return false;
  const std::string socket = runtime_dir_ + "/kv";
  compositor_.emplace(std::vector<std::string>{"weston", "--backend=x11-backend.so", "--idle-time=0", "--use-pixman",
                                               "--width=1280", "--height=1024", "--socket=kv"},
                      std::vector<std::string>{"DISPLAY=" + screen_.display, "XDG_RUNTIME_DIR=" + runtime_dir_});
  // Waits up to 10 s for Weston to create its socket in the runtime folder.
  if (!wait_for([&] { return std::filesystem::exists(socket); }, 10000ms)) return false;
  socket_ = socket;
  return true;
}

}  // namespace kv::testing
