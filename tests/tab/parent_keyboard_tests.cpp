// The parent's keyboard kept from the forwarded messages: which keys are
// held and which locks are on after a sequence of messages, with the
// lParams a real keyboard gives them.

#include <gtest/gtest.h>

#include <vector>

#include "tab/parent_keyboard.h"

namespace tab_tests {
namespace {

// One forwarded message, given to CParentKeyboard::Observe value by value.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// lParams: repeat count 1, the scan code in bits 16-23, the extended bit
// 24, Alt held 29, the key down before 30, a release 31.
constexpr LPARAM kLeftShiftDown = 0x002A0001;
// 0x80000000 for the release, 0x40000000 for the key down before, scan code 0x2A in bits 16-23 and
// a count of 1.
constexpr LPARAM kLeftShiftUp = static_cast<LPARAM>(0xC02A0001);
// Both Shift keys arrive as VK_SHIFT without the extended bit; only the scan code, 0x36 against
// 0x2A, tells them apart.
constexpr LPARAM kRightShiftDown = 0x00360001;
constexpr LPARAM kRightShiftUp = static_cast<LPARAM>(0xC0360001);
constexpr LPARAM kLeftControlDown = 0x001D0001;
// Left and right Ctrl share scan code 0x1D, so here bit 24 alone makes the difference.
constexpr LPARAM kRightControlDown = 0x011D0001;
constexpr LPARAM kLeftAltDown = 0x20380001;
constexpr LPARAM kRightAltDown = 0x21380001;
constexpr LPARAM kRightAltUp = static_cast<LPARAM>(0xC1380001);
constexpr LPARAM kCapsDown = 0x003A0001;
// Differs from kCapsDown only in bit 30, the mark of a key that was already down.
constexpr LPARAM kCapsRepeat = 0x403A0001;
constexpr LPARAM kCapsUp = static_cast<LPARAM>(0xC03A0001);
constexpr LPARAM kNumLockDown = 0x01450001;
constexpr LPARAM kNumLockUp = static_cast<LPARAM>(0xC1450001);

// The keys a test looks at.
const int kWatched[] = {VK_SHIFT, VK_LSHIFT,  VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL,
                        VK_MENU,  VK_LMENU,   VK_RMENU,  VK_CAPITAL, VK_NUMLOCK,  'A'};

// A sequence of messages and the complete state expected after the last one; the states in between
// are not checked.
struct KeyboardCase {
  const char* name;
  std::vector<Message> messages;
  // Has to follow the order of kWatched, since the lists are compared as vectors. A held Shift,
  // Ctrl or Alt appears twice, as the plain code and as its side: {VK_SHIFT, VK_LSHIFT}.
  std::vector<int> held;
  std::vector<int> on;  // Caps Lock and Num Lock toggled on
};

TEST(ParentKeyboard, FollowsTheForwardedKeysAndFocusChanges) {
  // The plain code is down as long as either side is: left and right Shift pressed, then left
  // released, leaves VK_SHIFT and VK_RSHIFT. Locks change on a press whose bit 30 is clear, so
  // down, repeat, up leaves Caps Lock on, and a second full press turns it off. In the last row
  // 0x100 | VK_SHIFT is 0x110, whose low byte is VK_SHIFT again; cutting the code to a byte would
  // show up as a held Shift.
  const KeyboardCase cases[] = {
      {"nothing forwarded", {}, {}, {}},
      {"left Shift by its scan code", {{WM_KEYDOWN, VK_SHIFT, kLeftShiftDown}}, {VK_SHIFT, VK_LSHIFT}, {}},
      {"right Shift by its scan code", {{WM_KEYDOWN, VK_SHIFT, kRightShiftDown}}, {VK_SHIFT, VK_RSHIFT}, {}},
      {"Shift of no scan code is the left one", {{WM_KEYDOWN, VK_SHIFT, 0}}, {VK_SHIFT, VK_LSHIFT}, {}},
      {"left and right Ctrl by the extended bit",
       {{WM_KEYDOWN, VK_CONTROL, kLeftControlDown}, {WM_KEYDOWN, VK_CONTROL, kRightControlDown}},
       {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
       {}},
      {"left Alt as a system key", {{WM_SYSKEYDOWN, VK_MENU, kLeftAltDown}}, {VK_MENU, VK_LMENU}, {}},
      {"AltGr: left Ctrl and right Alt",
       {{WM_KEYDOWN, VK_CONTROL, kLeftControlDown}, {WM_KEYDOWN, VK_MENU, kRightAltDown}},
       {VK_CONTROL, VK_LCONTROL, VK_MENU, VK_RMENU},
       {}},
      {"AltGr released as a system key",
       {{WM_SYSKEYDOWN, VK_MENU, kRightAltDown}, {WM_SYSKEYUP, VK_MENU, kRightAltUp}},
       {},
       {}},
      {"a sided key code", {{WM_KEYDOWN, VK_RCONTROL, 0}}, {VK_CONTROL, VK_RCONTROL}, {}},
      {"a release lets go", {{WM_KEYDOWN, VK_SHIFT, kLeftShiftDown}, {WM_KEYUP, VK_SHIFT, kLeftShiftUp}}, {}, {}},
      {"Shift stays held while its twin is",
       {{WM_KEYDOWN, VK_SHIFT, kLeftShiftDown},
        {WM_KEYDOWN, VK_SHIFT, kRightShiftDown},
        {WM_KEYUP, VK_SHIFT, kLeftShiftUp}},
       {VK_SHIFT, VK_RSHIFT},
       {}},
      {"a release of the other side keeps the key held",
       {{WM_KEYDOWN, VK_SHIFT, kLeftShiftDown}, {WM_KEYUP, VK_SHIFT, kRightShiftUp}},
       {VK_SHIFT, VK_LSHIFT},
       {}},
      {"a release of a key never pressed", {{WM_KEYUP, VK_SHIFT, kLeftShiftUp}}, {}, {}},
      {"a letter is held until its release", {{WM_KEYDOWN, 'A', 0x001E0001}}, {'A'}, {}},
      {"Caps Lock goes on with a press", {{WM_KEYDOWN, VK_CAPITAL, kCapsDown}}, {VK_CAPITAL}, {VK_CAPITAL}},
      {"Caps Lock stays on after its release",
       {{WM_KEYDOWN, VK_CAPITAL, kCapsDown}, {WM_KEYUP, VK_CAPITAL, kCapsUp}},
       {},
       {VK_CAPITAL}},
      {"a second press turns it off",
       {{WM_KEYDOWN, VK_CAPITAL, kCapsDown},
        {WM_KEYUP, VK_CAPITAL, kCapsUp},
        {WM_KEYDOWN, VK_CAPITAL, kCapsDown},
        {WM_KEYUP, VK_CAPITAL, kCapsUp}},
       {},
       {}},
      {"a repeated press toggles nothing",
       {{WM_KEYDOWN, VK_CAPITAL, kCapsDown}, {WM_KEYDOWN, VK_CAPITAL, kCapsRepeat}, {WM_KEYUP, VK_CAPITAL, kCapsUp}},
       {},
       {VK_CAPITAL}},
      {"Num Lock", {{WM_KEYDOWN, VK_NUMLOCK, kNumLockDown}, {WM_KEYUP, VK_NUMLOCK, kNumLockUp}}, {}, {VK_NUMLOCK}},
      {"losing the focus lets every key go, the locks stay",
       {{WM_KEYDOWN, VK_SHIFT, kLeftShiftDown},
        {WM_KEYDOWN, VK_CONTROL, kRightControlDown},
        {WM_KEYDOWN, VK_CAPITAL, kCapsDown},
        {WM_KEYUP, VK_CAPITAL, kCapsUp},
        {WM_KEYDOWN, 'A', 0x001E0001},
        {WM_KILLFOCUS, 0, 0}},
       {},
       {VK_CAPITAL}},
      {"so does taking it", {{WM_SYSKEYDOWN, VK_MENU, kLeftAltDown}, {WM_SETFOCUS, 0, 0}}, {}, {}},
      {"keys pressed after a focus change are held",
       {{WM_KILLFOCUS, 0, 0}, {WM_SETFOCUS, 0, 0}, {WM_KEYDOWN, VK_SHIFT, kRightShiftDown}},
       {VK_SHIFT, VK_RSHIFT},
       {}},
      {"characters, mouse messages and others change nothing",
       {{WM_CHAR, 'A', 0x001E0001},
        {WM_SYSCHAR, 'a', 0x201E0001},
        {WM_MOUSEMOVE, MK_SHIFT | MK_CONTROL, 0},
        {WM_LBUTTONDOWN, MK_SHIFT, 0},
        {WM_DEADCHAR, '^', 0},
        {WM_CAPTURECHANGED, 0, 0}},
       {},
       {}},
      {"key codes beyond a byte name no key",
       {{WM_KEYDOWN, 0x100 | VK_SHIFT, kLeftShiftDown}, {WM_KEYDOWN, 0, 0}, {WM_KEYDOWN, ~WPARAM{0}, 0}},
       {},
       {}},
  };
  for (const KeyboardCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new keyboard for each row, since locks outlast both releases and focus changes and would
    // leak into the next row.
    CParentKeyboard keyboard;
    for (const Message& m : c.messages) keyboard.Observe(m.message, m.wParam, m.lParam);
    std::vector<int> held, on;
    for (int key : kWatched) {
      // Every watched key is asked, so a key held by mistake fails the row as well as one that is
      // missing.
      if (keyboard.IsDown(key)) held.push_back(key);
      // Held and toggled are separate: after a single Caps Lock press the key is in both lists,
      // after its release only in `on`. The toggle state is asked for the two lock keys alone.
      if ((key == VK_CAPITAL || key == VK_NUMLOCK) && keyboard.IsToggled(key)) on.push_back(key);
    }
    // EXPECT lets the check of the locks and the remaining rows run after a mismatch.
    EXPECT_EQ(c.held, held);
    EXPECT_EQ(c.on, on);
  }
}

}  // namespace
}  // namespace tab_tests
