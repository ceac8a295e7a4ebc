#pragma once

#include <windows.h>

// The parent's keyboard as the parent's window thread saw it when it
// forwarded each message, kept from the forwarded messages themselves: the
// parent forwards Shift, Ctrl, Alt and the lock keys as keys too. The
// host's own threads never see the parent's keys, and the state read at
// translation time would be the wrong moment after a backlog, so neither
// the host thread's key state nor the physical one is read.
//
// Like a thread's key state on Windows: a key is down from its key-down to
// its key-up; a key toggles on each key-down that finds it up (the low bit
// of Caps Lock and Num Lock); VK_SHIFT, VK_CONTROL and VK_MENU are down
// while either of their left and right keys is, whose side the message's
// scan code (Shift) or extended bit (Ctrl, Alt) names. A focus change
// forwarded releases every key, since the key-ups of keys held across it
// go elsewhere; the locks stay as they are. Locks toggled before the host
// saw their keys, or while the parent had no focus, are not known.
//
// Not thread-safe: used on the main thread only, in the order the
// messages are run.
class CParentKeyboard {
 public:
  // Takes one forwarded message into the state; messages other than key
  // downs and ups and focus changes leave it as it is.
  void Observe(UINT message, WPARAM wParam, LPARAM lParam);

  bool IsDown(int key) const { return (m_states[key & 0xFF] & kDown) != 0; }
  bool IsToggled(int key) const { return (m_states[key & 0xFF] & kToggled) != 0; }

 private:
  static constexpr BYTE kDown = 0x80;
  static constexpr BYTE kToggled = 0x01;

  void Press(int key);
  void Release(int key);
  void ReleaseAll();
  // The generic VK_SHIFT, VK_CONTROL and VK_MENU from their sides.
  void JoinSides(int generic, int left, int right);

  BYTE m_states[256] = {};
};

// The host's one parent keyboard: all of a host's browsers share the
// parent's keyboard, so that a key pressed while one browser had the keys
// and released while another has them is released, and a lock toggled for
// one is on for all. Main thread only.
CParentKeyboard& ParentKeyboard();
