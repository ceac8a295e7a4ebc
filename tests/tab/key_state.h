#pragma once

// The calling thread's keyboard state, as GetKeyState reads it, set for one
// scope: every key up and no lock on, then the given keys held or toggled.
// The state before is put back at the end.

#include <windows.h>

#include <vector>

namespace tab_tests {

class KeyState {
 public:
  explicit KeyState(const std::vector<int>& down = {}, const std::vector<int>& toggled = {});
  ~KeyState();
  KeyState(const KeyState&) = delete;
  KeyState& operator=(const KeyState&) = delete;

 private:
  BYTE m_saved[256];
};

}  // namespace tab_tests
