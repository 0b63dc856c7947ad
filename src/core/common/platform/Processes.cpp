/*
 * Wraps process calls: the process id, the host name, an existence probe by signal 0, an immediate
 * kill of this process, and a fork. After the fork, a pipe carries the child's output text back
 * before its exit status is collected.
 */
#include "common/platform/Processes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "common/platform/Files.h"

namespace yearend::platform {

long CurrentProcessId() { return static_cast<long>(::getpid()); }

std::string HostName() {
  char name[256] = {};
  // One byte is held back so that the name stays zero-terminated when it is truncated.
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

bool ProcessRunning(long pid) {
  if (pid <= 0) return false;
  // EPERM means the process exists but belongs to another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void EndThisProcessAbruptly() {
  ::raise(SIGKILL);
  ::_exit(137);
}

std::optional<ChildOutcome> RunInChildProcess(const std::function<int(std::string& output)>& work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string output;
    // An exception from work leaves the status at 1. _exit skips the destructors and exit handlers
    // that the child copied from the parent.
    int status = 1;
    try {
      status = work(output);
    } catch (...) {
    }
    WriteAll(pipeEnds[1], output);
    ::close(pipeEnds[1]);
    ::_exit(status);
  }
  ::close(pipeEnds[1]);
  ChildOutcome outcome;
  char buffer[65536];
  // The pipe is read to its end before waitpid, so a child with much output never blocks on a full
  // pipe.
  for (;;) {
    const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    outcome.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  return outcome;
}

}  // namespace yearend::platform
