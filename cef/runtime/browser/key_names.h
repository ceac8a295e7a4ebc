#pragma once

#include <string>

namespace cef_runtime {

// The DOM names of a Windows virtual-key code: its `key` value (for
// printable keys the character, shifted as `shift` says; a letter is a
// capital when either `shift` or `capsLock` is on, not both) and its
// `code` (the physical key). Empty when the key has no such name.
struct KeyNames {
  std::string key;
  std::string code;
};
KeyNames KeyNamesOf(int windowsKeyCode, bool shift, bool capsLock);

}  // namespace cef_runtime
