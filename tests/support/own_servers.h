#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Display servers a test starts for itself, to kill them under the program
// without taking away the shared ones other tests use.
namespace kv::testing {

// A process started in the background, killed and waited for when it goes.
class Background {
 public:
  // Starts argv with `environment` ("NAME=value") added to the test's own.
  // Its output goes nowhere; what it writes to `fd_out`, if given, to that descriptor.
  Background(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
             int fd_out = -1);
  ~Background() { stop(); }
  Background(Background&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
  Background& operator=(Background&& other) noexcept {
    if (this != &other) {
      stop();
      pid_ = std::exchange(other.pid_, -1);
    }
    return *this;
  }

  pid_t pid() const { return pid_; }
  bool running() const;
  // SIGTERM, as a logout or shutdown sends, and waits up to 5 s for the end.
  void stop();

 private:
  pid_t pid_ = -1;
};

// Xvfb on a display number it finds free, 1280 × 1024 × 24; nothing if it does not start.
struct OwnX {
  std::string display;  // ":N"
  std::optional<Background> server;
};
OwnX start_own_x();

// Weston on its own Xvfb (its headless back end has no pointer or keyboard),
// with a private runtime folder; its socket's path, or empty if it does not
// start. Started again with the same folder, it serves the same path.
class OwnCompositor {
 public:
  OwnCompositor();
  ~OwnCompositor();
  bool start();
  void stop() { compositor_.reset(); }
  const std::string& socket() const { return socket_; }
  const std::string& screen() const { return screen_.display; }

 private:
  OwnX screen_;
  std::string runtime_dir_;
  std::string socket_;
  std::optional<Background> compositor_;
};

}  // namespace kv::testing
