// The requests to stop that reach a program from outside: Ctrl-C at its terminal and a termination
// request (a shutdown, a service manager, kill).
#pragma once

namespace yearend::platform {

using StopHandler = void (*)(int signal);

// From now on both requests call onStop with the signal instead of ending the program; onStop runs as a
// signal handler, so it may only set a flag.
void CatchStopSignals(StopHandler onStop);
// Gives both requests back the handling they had before CatchStopSignals.
void ReleaseStopSignals();
// Whether the signal is Ctrl-C (asked about at a terminal), as against a termination request.
bool IsInterrupt(int signal);

}  // namespace yearend::platform
