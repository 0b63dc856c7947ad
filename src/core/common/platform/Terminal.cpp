/*
 * Asks isatty about standard input and standard error. A hidden line is read by clearing ECHO on
 * standard input, reading with getline, then restoring the saved settings.
 */
#include "common/platform/Terminal.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace yearend::platform {

bool InputIsTerminal() { return ::isatty(STDIN_FILENO); }

bool ErrorsGoToTerminal() { return ::isatty(STDERR_FILENO); }

std::string ReadLineWithoutEcho() {
  termios old{};
  ::tcgetattr(STDIN_FILENO, &old);
  termios silent = old;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &silent);
  std::string line;
  std::getline(std::cin, line);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
  return line;
}

}  // namespace yearend::platform
