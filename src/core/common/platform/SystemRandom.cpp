/*
 * Fills the buffer from getrandom, looping because a call may return fewer bytes than asked and
 * retrying calls that a signal interrupted.
 */
#include "common/platform/SystemRandom.h"

#include <sys/random.h>

#include <cerrno>

namespace yearend::platform {

bool FillWithSystemRandom(char* bytes, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::getrandom(bytes + filled, size - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace yearend::platform
