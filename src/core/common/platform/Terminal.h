// The terminal the command line runs at, when there is one.
#pragma once

#include <string>

namespace yearend::platform {

bool InputIsTerminal();
bool ErrorsGoToTerminal();
// A line of standard input read without echoing it (a password).
std::string ReadLineWithoutEcho();

}  // namespace yearend::platform
