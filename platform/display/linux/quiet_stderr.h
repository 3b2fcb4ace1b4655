#pragma once

namespace kv {

// While it lives, what is written to the standard error goes nowhere: for
// libraries that print their notices there, which would land on the terminal.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace kv
