/*
 * Looks the name up with RTLD_NEXT first, then opens the named library with local binding and
 * looks there.
 */
#include "common/platform/Symbols.h"

#include <dlfcn.h>

namespace yearend::platform {

void* NextDefinitionOf(const char* name, const char* library) {
  if (void* found = dlsym(RTLD_NEXT, name)) return found;
  if (void* opened = dlopen(library, RTLD_NOW | RTLD_LOCAL)) return dlsym(opened, name);
  return nullptr;
}

}  // namespace yearend::platform
