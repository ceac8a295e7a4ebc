/*
 * Saves the calling thread's key state, sets one with 0x80 for held and 0x01 for toggled keys, and
 * restores the saved one on destruction.
 */
#include "tests/tab/key_state.h"

namespace tab_tests {

KeyState::KeyState(const std::vector<int>& down, const std::vector<int>& toggled) {
  GetKeyboardState(m_saved);
  BYTE state[256] = {};
  for (int key : down) state[key] |= 0x80;
  for (int key : toggled) state[key] |= 0x01;
  SetKeyboardState(state);
}

KeyState::~KeyState() { SetKeyboardState(m_saved); }

}  // namespace tab_tests
