// Processes: this one's id and host, whether another is still running, and a piece of work run apart in a
// child process so that a crash in it cannot take this one down.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace yearend::platform {

long CurrentProcessId();

// The machine's name, "localhost" when it has none.
std::string HostName();

// Whether a process of this machine with that id still runs (a process of another user counts).
bool ProcessRunning(long pid);

// Ends this process at once, as a power cut or a kill -9 would: no destructor, no flush.
[[noreturn]] void EndThisProcessAbruptly();

struct ChildOutcome {
  std::string output;
  // The child's exit status; none when it did not end by itself (it crashed or was killed).
  std::optional<int> exitStatus;
};

// Runs work in a child process: what it writes to its argument comes back as the output, what it returns
// is its exit status. None when no child could be started; the caller then does the work itself.
std::optional<ChildOutcome> RunInChildProcess(const std::function<int(std::string& output)>& work);

}  // namespace yearend::platform
