// How a run ends when the user stops it: the confirmed cancel question, Ctrl-C or a termination signal
// all become RunStopped, which every run lets pass so that its transaction rolls back and its files stay
// as they were. A signal only sets a flag; runs meet it at their next step or before they commit.
#pragma once

#include <stdexcept>
#include <string>
#include "common/Error.h"

namespace yearend {

class RunStopped : public yearend::Error {
 public:
  RunStopped() : yearend::Error("Stopped by the user: nothing was changed.") {}
  explicit RunStopped(const std::string& text) : yearend::Error(text) {}
};

// Called from a signal handler (async-signal-safe): the run stops at its next step or commit.
void RequestStop(int signal) noexcept;
// The signal that asked for the stop, 0 when none did.
int StopSignal() noexcept;
bool StopRequested() noexcept;
// A stop the user took back (he answered No to the question).
void ClearStopRequest() noexcept;
// Throws RunStopped when a stop is pending; commits call it so a stopped run never lands.
void ThrowIfStopRequested();

}  // namespace yearend
