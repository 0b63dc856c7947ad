/*
 * Installs one handler for SIGINT and SIGTERM with std::signal. The replaced handlers are kept in
 * file-level variables so that ReleaseStopSignals can restore them.
 */
#include "common/platform/StopSignals.h"

#include <csignal>

namespace yearend::platform {

namespace {
StopHandler previousInterrupt = SIG_DFL;
StopHandler previousTerminate = SIG_DFL;
}  // namespace

void CatchStopSignals(StopHandler onStop) {
  previousInterrupt = std::signal(SIGINT, onStop);
  previousTerminate = std::signal(SIGTERM, onStop);
}

void ReleaseStopSignals() {
  std::signal(SIGINT, previousInterrupt);
  std::signal(SIGTERM, previousTerminate);
}

bool IsInterrupt(int signal) { return signal == SIGINT; }

}  // namespace yearend::platform
