/*
 * Sends standard error to /dev/null for the object's lifetime. It keeps a close-on-exec copy of
 * the old descriptor, numbered 3 or above, and restores it on destruction.
 */
#include "platform/display/linux/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

namespace kv {

QuietStderr::QuietStderr() {
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ >= 0) dup2(nowhere, STDERR_FILENO);
  ::close(nowhere);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

}  // namespace kv
