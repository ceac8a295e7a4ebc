#pragma once

#include <windows.h>

namespace utils {

// The export `name` of `module` as a function pointer of type `Fn`, or null.
template <typename Fn>
Fn ProcAddress(HMODULE module, const char* name) {
  // Through the generic function type, which converts to any other without
  // a cast-function-type warning.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace utils
