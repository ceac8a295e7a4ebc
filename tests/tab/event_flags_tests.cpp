// CEF modifier flags from forwarded messages and the parent's keyboard as
// forwarded key messages left it.

#include <gtest/gtest.h>

#include <vector>

#include "tab/event_flags.h"

namespace tab_tests {
namespace {

// One row of the two tables below. The key lists are replayed as key messages to build the
// keyboard state, and `expected` is the whole flag word, so a flag too many fails as well as one
// too few.
struct FlagCase {
  const char* name;
  WPARAM wParam;  // the mouse message's MK_ bits, or the key code
  LPARAM lParam;
  std::vector<int> down;     // pressed, in this order, and held
  std::vector<int> toggled;  // pressed and released before
  uint32 expected;
};

// The parent's keyboard after those keys were forwarded.
CParentKeyboard KeyboardOf(const FlagCase& c) {
  // `toggled` goes first, so that a lock key named in both lists is pressed twice: VK_CAPITAL is
  // switched on by its first press and off again by the second, held one, which is why that row
  // expects 0.
  CParentKeyboard keyboard;
  for (int key : c.toggled) {
    keyboard.Observe(WM_KEYDOWN, key, 0);
    // In the lParam of a key-up message, bits 30 and 31 (key was down, key is being released) are
    // set and the repeat count is 1.
    keyboard.Observe(WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
  }
  for (int key : c.down) keyboard.Observe(WM_KEYDOWN, key, 0);
  return keyboard;
}

// Bit 24 of a key message's lParam marks an extended key. The arrow block sends it and the
// keypad's arrows don't, while for Enter it is the keypad's key that sends it.
constexpr LPARAM kExtended = 1 << 24;

// Shift and control count only through their MK_ bits, so holding the keys without the bits gives
// 0; alt and the locks have no such bits here and come from the keyboard. The last row adds up to
// 383, every flag of this table at once.
TEST(MouseEventFlags, ComeFromTheButtonBitsAltAndTheLocks) {
  const FlagCase cases[] = {
      {"nothing", 0, 0, {}, {}, 0},
      {"shift bit", MK_SHIFT, 0, {}, {}, EVENTFLAG_SHIFT_DOWN},
      {"control bit", MK_CONTROL, 0, {}, {}, EVENTFLAG_CONTROL_DOWN},
      {"left button", MK_LBUTTON, 0, {}, {}, EVENTFLAG_LEFT_MOUSE_BUTTON},
      {"middle button", MK_MBUTTON, 0, {}, {}, EVENTFLAG_MIDDLE_MOUSE_BUTTON},
      {"right button", MK_RBUTTON, 0, {}, {}, EVENTFLAG_RIGHT_MOUSE_BUTTON},
      {"alt held", 0, 0, {VK_MENU}, {}, EVENTFLAG_ALT_DOWN},
      {"caps lock on", 0, 0, {}, {VK_CAPITAL}, EVENTFLAG_CAPS_LOCK_ON},
      {"num lock on", 0, 0, {}, {VK_NUMLOCK}, EVENTFLAG_NUM_LOCK_ON},
      {"caps lock pressed again and held: off", 0, 0, {VK_CAPITAL}, {VK_CAPITAL}, 0},
      {"shift and control held without their bits", 0, 0, {VK_LSHIFT, VK_RCONTROL}, {}, 0},
      {"everything", MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_MBUTTON | MK_RBUTTON, 0, {VK_MENU},
       {VK_CAPITAL, VK_NUMLOCK}, 1 | 2 | 4 | 8 | 16 | 32 | 64 | 256},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, MouseEventFlags(c.wParam, KeyboardOf(c)));
  }
}

// The extended bit reads both ways: VK_RETURN is on the keypad with it, VK_LEFT without it. For
// shift, control and alt the side comes from which key is held, so a released shift has none,
// while the two Windows keys carry their side in the key code.
TEST(KeyEventFlags, ComeFromTheKeyboardStateAndTheKeyCode) {
  const FlagCase cases[] = {
      {"a letter", 'A', 0, {}, {}, 0},
      {"held shift, control and alt", 'A', 0, {VK_RSHIFT, VK_LCONTROL, VK_LMENU}, {}, 2 | 4 | 8},
      {"caps and num lock on", 'A', 0, {}, {VK_CAPITAL, VK_NUMLOCK}, 1 | 256},
      {"keypad enter", VK_RETURN, kExtended, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {"main enter", VK_RETURN, 0, {}, {}, 0},
      {"keypad left", VK_LEFT, 0, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {"arrow-block left", VK_LEFT, kExtended, {}, {}, 0},
      {"keypad page up", VK_PRIOR, 0, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {"keypad delete", VK_DELETE, 0, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {"block insert", VK_INSERT, kExtended, {}, {}, 0},
      {"keypad 5", VK_NUMPAD5, 0, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {"keypad clear", VK_CLEAR, 0, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {"keypad divide, extended", VK_DIVIDE, kExtended, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {"num lock key", VK_NUMLOCK, kExtended, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {"separator", VK_SEPARATOR, 0, {}, {}, 0},
      {"left shift", VK_SHIFT, 0, {VK_LSHIFT}, {}, 2 | EVENTFLAG_IS_LEFT},
      {"right shift", VK_SHIFT, 0, {VK_RSHIFT}, {}, 2 | EVENTFLAG_IS_RIGHT},
      {"both shifts: left wins", VK_SHIFT, 0, {VK_RSHIFT, VK_LSHIFT}, {}, 2 | EVENTFLAG_IS_LEFT},
      {"shift released: no side", VK_SHIFT, 0, {}, {VK_LSHIFT}, 0},
      {"left control", VK_CONTROL, 0, {VK_LCONTROL}, {}, 4 | EVENTFLAG_IS_LEFT},
      {"right alt", VK_MENU, kExtended, {VK_RMENU}, {}, 8 | EVENTFLAG_IS_RIGHT},
      {"left windows key", VK_LWIN, kExtended, {}, {}, EVENTFLAG_IS_LEFT},
      {"right windows key", VK_RWIN, kExtended, {}, {}, EVENTFLAG_IS_RIGHT},
      // Character messages go through the same table: "a" is VK_NUMPAD1's
      // number and "[" VK_LWIN's.
      {"character a", 'a', 0, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {"character [", '[', 0, {}, {}, EVENTFLAG_IS_LEFT},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, KeyEventFlags(c.wParam, c.lParam, KeyboardOf(c)));
  }
}

}  // namespace
}  // namespace tab_tests
