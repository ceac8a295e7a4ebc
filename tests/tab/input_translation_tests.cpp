// Forwarded window messages become CEF input calls on the tab's browser:
// which call, with which event, for each message; the modifiers come from
// the parent's keyboard that the forwarded messages move, never from the
// translating thread's own key state (set here to the opposite); the
// wheel's point and the capture are real.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/cef_threads.h"
#include "tab/input_translation.h"
#include "tests/parent/test_parent.h"
#include "tests/tab/fake_browser.h"
#include "tests/tab/key_state.h"

namespace tab_tests {
namespace {

using Calls = std::vector<std::string>;

// One forwarded message as the parent's window would get it; Translate hands its three values on
// unchanged.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The casts to WORD keep the low 16 bits, so negative coordinates survive the packing: -1 is
// stored as 0xFFFF and has to be read back as a signed value.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }
// The distance goes into the high word and the MK_ flags into the low one; -120 is stored as
// 0xFF88, so its sign too depends on a signed read.
WPARAM Wheel(int delta, WORD keys = 0) { return MAKEWPARAM(keys, static_cast<WORD>(delta)); }

// A browser created under the test parent's window, its view at
// (100, 50, 800, 600) in the parent's client area.
class InputTranslationTest : public ::testing::Test {
 protected:
  // The members below are already built when this body runs. OnAfterCreated hands the handler its
  // browser; a handler without that call has none, which the test of early keys relies on.
  InputTranslationTest() {
    // With this origin the client point (150, 80) used in most cases becomes (50, 30) in the view.
    lifeSpan->SetViewRect(CefRect(100, 50, 800, 600));
    lifeSpan->OnAfterCreated(browser);
  }

  // Sends the messages in order and returns the calls they caused. The recorded calls are cleared
  // first, but `keys` is not: keys held and locks set by one call still count in the next, unless
  // Hold starts the keyboard anew.
  Calls Translate(const std::vector<Message>& messages) {
    browser->ClearCalls();
    for (const Message& m : messages) {
      TranslateInputMessage(parent.Window(), m.message, lifeSpan, m.wParam, m.lParam, keys);
    }
    return browser->Calls();
  }
  // The parent's keyboard with `held` pressed before, the messages of which
  // are not translated.
  void Hold(const std::vector<int>& held) {
    // A new keyboard drops the held keys and also the locks, which no key release would undo.
    keys = CParentKeyboard();
    // With an lParam of 0 there is no scan code to tell the sides apart, so callers pass sided
    // codes such as VK_LMENU.
    for (int key : held) keys.Observe(WM_KEYDOWN, key, 0);
  }
  // The screen point of the parent's client point (x, y).
  LPARAM ScreenAt(int x, int y) {
    POINT point{x, y};
    // Wheel messages carry screen coordinates, unlike the other mouse messages, so the result
    // depends on where the parent window lies.
    ClientToScreen(parent.Window(), &point);
    return At(point.x, point.y);
  }

  // Declared first, so it is built before the other members and destroyed after them.
  testing_support::CefThreads threads;
  // Has to stay above `browser`, whose initializer asks it for its window.
  test_parent::TestParent parent;
  CefRefPtr<FakeBrowser> browser = new FakeBrowser(parent.Window());
  CefRefPtr<CBrLifeSpanHandler> lifeSpan = new CBrLifeSpanHandler();
  // Passed to every translation and changed by it; this is the state that carries modifiers from
  // one message to the next.
  CParentKeyboard keys;
  // The translating thread's own keys: every modifier held, every lock on.
  KeyState threadKeys{{VK_SHIFT, VK_LSHIFT, VK_CONTROL, VK_LCONTROL, VK_MENU, VK_LMENU}, {VK_CAPITAL, VK_NUMLOCK}};
};

// A row of the table: the keyboard is set from keysHeld, the messages are sent, and the whole list
// of calls is compared.
struct InputCase {
  const char* name;
  std::vector<Message> messages;
  std::vector<int> keysHeld;  // on the parent's keyboard before the messages
  // Compared in order and in full, so an additional call fails the case as much as a missing one.
  // An empty list means that the messages reach the browser with no call.
  Calls expected;
};

// `mods` is a sum of CEF's event flags: 1 Caps Lock, 2 Shift, 4 Ctrl, 8 Alt, 16, 32 and 64 the
// left, middle and right button, 256 Num Lock, 512 keypad, 1024 left and 2048 right key. Right Alt
// pressed while Ctrl is held thus gives 2048 + 8 + 4 = 2060. `native` is the lParam as a signed
// 32-bit number: 0x011C0001 is 18612225.
TEST_F(InputTranslationTest, EachMessageBecomesItsCefCall) {
  // Two things are easy to miss in the mouse rows. The left press expects 18 = 16 + 2 with no key
  // held on the keyboard, so its Shift comes from MK_SHIFT in the wParam, while the releases
  // expect 0 even with MK_SHIFT or Alt. And WM_LBUTTONDBLCLK alone makes no call, so the "Focus 1"
  // after it belongs to the following WM_LBUTTONUP and comes before that release's click.
  const InputCase cases[] = {
      {"move in the view", {{WM_MOUSEMOVE, MK_LBUTTON, At(150, 80)}}, {}, {"Move 50,30 mods=16 leave=0"}},
      {"move left of the view", {{WM_MOUSEMOVE, 0, At(90, 80)}}, {}, {"Move -10,30 mods=0 leave=0"}},
      {"x of 0xFFFF is -1", {{WM_MOUSEMOVE, 0, MAKELPARAM(0xFFFF, 80)}}, {}, {"Move -101,30 mods=0 leave=0"}},
      {"left click",
       {{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(150, 80)}, {WM_LBUTTONUP, MK_SHIFT, At(151, 81)}},
       {},
       {"Click 50,30 mods=18 button=0 up=0 count=1", "Focus 1", "Click 51,31 mods=0 button=0 up=1 count=1"}},
      {"right click",
       {{WM_RBUTTONDOWN, MK_RBUTTON, At(150, 80)}, {WM_RBUTTONUP, 0, At(150, 80)}},
       {},
       {"Click 50,30 mods=64 button=2 up=0 count=1", "Focus 1", "Click 50,30 mods=0 button=2 up=1 count=1"}},
      {"middle click with Alt held",
       {{WM_MBUTTONDOWN, MK_MBUTTON, At(150, 80)}, {WM_MBUTTONUP, 0, At(150, 80)}},
       {VK_LMENU},
       {"Click 50,30 mods=40 button=1 up=0 count=1", "Focus 1", "Click 50,30 mods=0 button=1 up=1 count=1"}},
      {"a double click is two single clicks",
       {{WM_LBUTTONDOWN, MK_LBUTTON, At(150, 80)},
        {WM_LBUTTONUP, 0, At(150, 80)},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, At(150, 80)},
        {WM_LBUTTONUP, 0, At(150, 80)}},
       {},
       {"Click 50,30 mods=16 button=0 up=0 count=1", "Focus 1", "Click 50,30 mods=0 button=0 up=1 count=1", "Focus 1",
        "Click 50,30 mods=0 button=0 up=1 count=1"}},
      {"leaving the window", {{WM_MOUSELEAVE, 0, At(150, 80)}}, {}, {"Move 0,0 mods=0 leave=1"}},
      {"focus", {{WM_SETFOCUS, 0, 0}, {WM_KILLFOCUS, 0, 0}}, {}, {"Focus 1", "Focus 0"}},
      {"capture lost", {{WM_CANCELMODE, 0, 0}, {WM_CAPTURECHANGED, 0, 0}}, {}, {"CaptureLost", "CaptureLost"}},
      {"keypad enter down and up",
       {{WM_KEYDOWN, VK_RETURN, 0x011C0001}, {WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC11C0001)}},
       {},
       {"Key type=0 code=13 native=18612225 sys=0 mods=512 char=0/0/0",
        "Key type=2 code=13 native=-1055129599 sys=0 mods=512 char=0/0/0"}},
      {"a character", {{WM_CHAR, 'a', 0x001E0001}}, {}, {"Key type=3 code=97 native=1966081 sys=0 mods=512 char=0/0/0"}},
      {"left Alt as a system key",
       {{WM_SYSKEYDOWN, VK_MENU, 0x20380001}},
       {},
       {"Key type=0 code=18 native=540540929 sys=1 mods=1032 char=0/0/0"}},
      {"system key up and character",
       {{WM_SYSKEYUP, 'X', static_cast<LPARAM>(0xE02D0001)}, {WM_SYSCHAR, 'x', 0x202D0001}},
       {VK_LMENU},
       {"Key type=2 code=88 native=-533921791 sys=1 mods=8 char=0/0/0",
        "Key type=3 code=120 native=539820033 sys=1 mods=8 char=0/0/0"}},
      {"messages it does not take",
       {{WM_LBUTTONDBLCLK, MK_LBUTTON, At(150, 80)},
        {WM_RBUTTONDBLCLK, 0, At(150, 80)},
        {WM_MBUTTONDBLCLK, 0, At(150, 80)},
        {WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), At(150, 80)},
        {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), At(150, 80)},
        {WM_MOUSEHWHEEL, Wheel(120), ScreenAt(150, 80)},
        {WM_DEADCHAR, '^', 0},
        {WM_SYSDEADCHAR, '^', 0},
        {WM_PAINT, 0, 0}},
       {},
       {}},
      {"Shift held for the arrow block's Home",
       {{WM_KEYDOWN, VK_SHIFT, 0x002A0001},
        {WM_KEYDOWN, VK_HOME, 0x01470001},
        {WM_KEYUP, VK_HOME, static_cast<LPARAM>(0xC1470001)},
        {WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC02A0001)},
        {WM_KEYDOWN, VK_HOME, 0x01470001}},
       {},
       {"Key type=0 code=16 native=2752513 sys=0 mods=1026 char=0/0/0",
        "Key type=0 code=36 native=21430273 sys=0 mods=2 char=0/0/0",
        "Key type=2 code=36 native=-1052311551 sys=0 mods=2 char=0/0/0",
        "Key type=2 code=16 native=-1070989311 sys=0 mods=0 char=0/0/0",
        "Key type=0 code=36 native=21430273 sys=0 mods=0 char=0/0/0"}},
      {"the right Shift's side from its scan code", {{WM_KEYDOWN, VK_SHIFT, 0x00360001}}, {},
       {"Key type=0 code=16 native=3538945 sys=0 mods=2050 char=0/0/0"}},
      {"Ctrl held for a letter and its control character",
       {{WM_KEYDOWN, VK_CONTROL, 0x001D0001}, {WM_KEYDOWN, 'C', 0x002E0001}, {WM_CHAR, 0x03, 0x002E0001}},
       {},
       {"Key type=0 code=17 native=1900545 sys=0 mods=1028 char=0/0/0",
        "Key type=0 code=67 native=3014657 sys=0 mods=4 char=0/0/0",
        "Key type=3 code=3 native=3014657 sys=0 mods=4 char=0/0/0"}},
      {"AltGr: a character with Ctrl and Alt held",
       {{WM_KEYDOWN, VK_CONTROL, 0x001D0001}, {WM_KEYDOWN, VK_MENU, 0x21380001}, {WM_CHAR, '@', 0x00100001}},
       {},
       {"Key type=0 code=17 native=1900545 sys=0 mods=1028 char=0/0/0",
        "Key type=0 code=18 native=557318145 sys=0 mods=2060 char=0/0/0",
        "Key type=3 code=64 native=1048577 sys=0 mods=12 char=0/0/0"}},
      {"Caps Lock and Num Lock for keys and the mouse",
       {{WM_KEYDOWN, VK_CAPITAL, 0x003A0001},
        {WM_KEYUP, VK_CAPITAL, static_cast<LPARAM>(0xC03A0001)},
        {WM_KEYDOWN, VK_NUMLOCK, 0x01450001},
        {WM_CHAR, 'B', 0x00300001},
        {WM_MOUSEMOVE, 0, At(150, 80)}},
       {},
       {"Key type=0 code=20 native=3801089 sys=0 mods=1 char=0/0/0",
        "Key type=2 code=20 native=-1069940735 sys=0 mods=1 char=0/0/0",
        "Key type=0 code=144 native=21299201 sys=0 mods=769 char=0/0/0",
        "Key type=3 code=66 native=3145729 sys=0 mods=257 char=0/0/0", "Move 50,30 mods=257 leave=0"}},
      {"a focus change lets Shift go",
       {{WM_KEYDOWN, VK_SHIFT, 0x002A0001}, {WM_KILLFOCUS, 0, 0}, {WM_KEYDOWN, VK_HOME, 0x01470001}},
       {},
       {"Key type=0 code=16 native=2752513 sys=0 mods=1026 char=0/0/0", "Focus 0",
        "Key type=0 code=36 native=21430273 sys=0 mods=0 char=0/0/0"}},
  };
  for (const InputCase& c : cases) {
    // Names the row in a failure message, as all rows share the same EXPECT line.
    SCOPED_TRACE(c.name);
    // Needed for rows without held keys too: the lock row leaves Caps Lock and Num Lock on, which
    // would turn the 1026 expected for Shift in the next row into 1026 + 257 = 1283.
    Hold(c.keysHeld);
    EXPECT_EQ(c.expected, Translate(c.messages));
  }
}

// Every message moves the parent's keyboard, also while there is no
// browser to send to: a key released then is not held afterwards.
TEST_F(InputTranslationTest, KeysForwardedBeforeTheBrowserCameMoveTheKeyboard) {
  // OnAfterCreated is not called on this handler, so it has no browser.
  CefRefPtr<CBrLifeSpanHandler> noBrowser = new CBrLifeSpanHandler();
  TranslateInputMessage(parent.Window(), WM_KEYDOWN, noBrowser, VK_SHIFT, 0x002A0001, keys);
  // No browser records a call here, so the keyboard itself is asked.
  EXPECT_TRUE(keys.IsDown(VK_SHIFT));
  // Were this release dropped for want of a browser, Shift would stay held and add 2 to the `mods`
  // of later events.
  TranslateInputMessage(parent.Window(), WM_KEYUP, noBrowser, VK_SHIFT, static_cast<LPARAM>(0xC02A0001), keys);
  EXPECT_FALSE(keys.IsDown(VK_SHIFT));
}

// The parent may place the view at the ends of the int range: positions
// are cut to that range, never wrapped.
TEST_F(InputTranslationTest, PositionsOfAViewAtTheEndsOfTheRangeAreCutToIt) {
  // The position is the client point minus the view's origin. In the first row x is 100 +
  // 2147483648, cut to 2147483647, and y is -80 - 2147483647, cut to -2147483648. In the second, x
  // = -1 - 2147483647 just fits and y = 2147483648 is cut by one. The third has the extremes of a
  // 16-bit coordinate and needs no cut.
  const struct {
    CefRect view;
    LPARAM at;
    const char* expected;
  } cases[] = {
      {CefRect(INT_MIN, INT_MAX, 10, 10), At(100, -80), "Move 2147483647,-2147483648 mods=0 leave=0"},
      {CefRect(INT_MAX, INT_MIN, 10, 10), At(-1, 0), "Move -2147483648,2147483647 mods=0 leave=0"},
      {CefRect(-1, 1, 10, 10), At(-32768, 32767), "Move -32767,32766 mods=0 leave=0"},
  };
  for (const auto& c : cases) {
    // Replaces the fixture's view while the browser exists; the next message is already measured
    // from the new origin.
    lifeSpan->SetViewRect(c.view);
    EXPECT_EQ(Calls{c.expected}, Translate({{WM_MOUSEMOVE, 0, c.at}})) << c.expected;
  }
}

// The wheel's point is on the screen; it scrolls only over the parent
// window, at the view position of that point.
TEST_F(InputTranslationTest, TheWheelScrollsOverTheParentWindowAndShiftTurnsItSideways) {
  // The outcome here turns on which window the screen point lies over, so the parent has to be on
  // the screen.
  parent.Show();
  EXPECT_EQ(Calls{"Wheel 50,30 mods=0 dx=0 dy=-120"}, Translate({{WM_MOUSEWHEEL, Wheel(-120), ScreenAt(150, 80)}}));
  // Sets Shift on the parent's keyboard, matching the MK_SHIFT sent with the next wheel message.
  Hold({VK_LSHIFT});
  // With Shift the whole distance moves from dy to dx and keeps its sign.
  EXPECT_EQ(Calls{"Wheel 50,30 mods=2 dx=240 dy=0"},
            Translate({{WM_MOUSEWHEEL, Wheel(240, MK_SHIFT), ScreenAt(150, 80)}}));
  RECT window;
  GetWindowRect(parent.Window(), &window);
  // A point 20 pixels beyond the bottom right corner is outside the window, frame included, so no
  // call may come.
  EXPECT_EQ(Calls{}, Translate({{WM_MOUSEWHEEL, Wheel(-120), At(window.right + 20, window.bottom + 20)}}));
}

// The host never takes the capture; a button release ends it only when the
// browser's window holds it.
TEST_F(InputTranslationTest, AButtonReleaseEndsACaptureOfTheBrowsersWindowOnly) {
  // Both windows are created by this thread, because SetCapture works only for windows of the
  // calling thread.
  const HWND browserWindow = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const HWND otherWindow = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The fixture's browser sits on the parent window; this test needs one whose window can hold the
  // capture by itself.
  CefRefPtr<CBrLifeSpanHandler> ownWindow = new CBrLifeSpanHandler();
  ownWindow->OnAfterCreated(new FakeBrowser(browserWindow));

  SetCapture(otherWindow);
  TranslateInputMessage(parent.Window(), WM_LBUTTONUP, ownWindow, 0, At(1, 1), keys);
  // The release is translated as usual, yet a capture held by a foreign window must survive it.
  EXPECT_EQ(otherWindow, GetCapture());
  // Takes the capture over from the other window, so the same message now meets the opposite
  // condition.
  SetCapture(browserWindow);
  TranslateInputMessage(parent.Window(), WM_LBUTTONUP, ownWindow, 0, At(1, 1), keys);
  EXPECT_EQ(nullptr, GetCapture());
  DestroyWindow(otherWindow);
  DestroyWindow(browserWindow);
}

}  // namespace
}  // namespace tab_tests
