// Functions found by name while the program runs, for code that stands in front of a shared library's own.
#pragma once

namespace yearend::platform {

// The definition of `name` that comes after the program's own in the dynamic linker's order, else the one
// in the shared library `library` opened by its file name; nullptr when neither has it.
void* NextDefinitionOf(const char* name, const char* library);

}  // namespace yearend::platform
