// Shift, Ctrl and Alt held on the parent's keyboard reach the page with the
// keys they modify. The parent's window thread forwards each message with
// its key state set as a real keyboard leaves it; the host's own threads
// never have that state.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_server.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using namespace test_parent::keys;
using testing_support::TestServer;

namespace {

constexpr int kViewX = 10, kViewY = 20, kWidth = 400, kHeight = 300;

// What the user does on the parent's keyboard.
struct Stroke {
  enum Kind { kPress, kRelease, kTap, kType } kind;
  Key key;
  wchar_t character = 0;
};
Stroke Press(Key key) { return {Stroke::kPress, key}; }
Stroke Release(Key key) { return {Stroke::kRelease, key}; }
Stroke Tap(Key key) { return {Stroke::kTap, key}; }
Stroke Type(Key key, wchar_t character) { return {Stroke::kType, key, character}; }

std::vector<KeyMessage> MessagesOf(Keyboard& keyboard, const Stroke& stroke) {
  switch (stroke.kind) {
    case Stroke::kPress: return keyboard.Press(stroke.key);
    case Stroke::kRelease: return keyboard.Release(stroke.key);
    case Stroke::kTap: return keyboard.Tap(stroke.key);
    default: return keyboard.Type(stroke.key, stroke.character);
  }
}

class ModifierKeys : public SharedHost {
 protected:
  static void SetUpTestSuite() {
    SharedHost::SetUpTestSuite();
    host_->Parent().Show();  // the wheel is taken only over the parent's window
  }

  // A browser on `page`, given the focus as the parent gives it.
  void Open(int32_t id, const std::string& page) {
    ASSERT_TRUE(host_->CreateBrowser(id, kViewX, kViewY, kWidth, kHeight));
    ASSERT_TRUE(host_->Load(id, TestServer::Get().Url(page)));
    host_->Forward(id, {{WM_SETFOCUS, 0, 0, keyboard_.State()}});
  }
  // Returns how many key releases went.
  int Forward(int32_t id, const std::vector<Stroke>& strokes) {
    int releases = 0;
    for (const Stroke& stroke : strokes) {
      const std::vector<KeyMessage> messages = MessagesOf(keyboard_, stroke);
      for (const KeyMessage& m : messages) releases += m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
      host_->Forward(id, messages);
    }
    return releases;
  }

  // The last title that browser `id` reported.
  static std::string LastTitle(int32_t id) {
    std::string title;
    for (const Received& r : host_->Parent().AllReceived()) {
      if (r.id == NTF_TITLE_CHANGED && r.Record().browserId == id) title = r.Text();
    }
    return title;
  }

  Keyboard keyboard_;
};

struct KeysCase {
  const char* name;
  const char* field;  // the field focused, its caret after its text
  std::vector<Stroke> strokes;
  // The page's title after the last key's release, without the count of
  // releases that leads it: the focused field, its text and selection, the
  // last key pressed and its modifiers.
  const char* title;
};

// keys.html: the field "first" holds "hello", "second" "world".
TEST_F(ModifierKeys, EditingKeysWithModifiersWorkInATextField) {
  const KeysCase cases[] = {
      {"Shift+Home selects to the start", "first", {Press(kLeftShift), Tap(kHome), Release(kLeftShift)},
       "first:hello[0,5] Home+s"},
      {"Shift+End with the right Shift selects to the end", "first",
       {Tap(kHome), Press(kRightShift), Tap(kEnd), Release(kRightShift)}, "first:hello[0,5] End+s"},
      {"Shift+Left selects, Left after the release only ends the selection", "first",
       {Press(kLeftShift), Tap(kLeft), Tap(kLeft), Release(kLeftShift), Tap(kLeft)}, "first:hello[3,3] ArrowLeft"},
      {"Ctrl+A then a letter replaces the text", "first",
       {Press(kLeftControl), Type(Letter('A'), 0x01), Release(kLeftControl), Type(Letter('Z'), 'z')},
       "first:z[1,1] z"},
      {"Ctrl+C then Ctrl+V after the text duplicates it", "first",
       {Press(kLeftShift), Tap(kHome), Release(kLeftShift), Press(kLeftControl), Type(Letter('C'), 0x03),
        Release(kLeftControl), Tap(kEnd), Press(kLeftControl), Type(Letter('V'), 0x16), Release(kLeftControl)},
       "first:hellohello[10,10] v+c"},
      {"Shift+Tab moves the focus back", "second", {Press(kLeftShift), Type(kTab, '\t'), Release(kLeftShift)},
       "first:hello[0,5] Tab+s"},
      {"Caps Lock makes the letter keys capitals", "first", {Tap(kCapsLock), Type(Letter('B'), 'B')},
       "first:helloB[6,6] B"},
      {"Caps Lock pressed again (the next browser shares the keyboard): small letters", "first",
       {Tap(kCapsLock), Type(Letter('B'), 'b')}, "first:hellob[6,6] b"},
      {"AltGr types its character with Ctrl and Alt held", "first",
       {Press(kLeftControl), Press(kRightAlt), Type(Letter('Q'), L'@'), Release(kRightAlt), Release(kLeftControl)},
       "first:hello@[6,6] q+c+a"},
  };
  int32_t id = 30;
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(++id, std::string("/keys.html#") + c.field);
    const std::string start = std::string(c.field) + (c.field == std::string("first") ? ":hello[5,5]" : ":world[5,5]");
    ASSERT_TRUE(host_->WaitForTitle(id, "0 " + start)) << "title: " << LastTitle(id);
    const int releases = Forward(id, c.strokes);
    EXPECT_TRUE(host_->WaitForTitle(id, std::to_string(releases) + " " + c.title)) << "title: " << LastTitle(id);
  }
}

// Shift held turns the wheel sideways; released, the wheel goes down.
TEST_F(ModifierKeys, TheWheelWithShiftHeldScrollsSideways) {
  Open(40, "/sideways.html");
  POINT screen{kViewX + 100, kViewY + 100};
  ClientToScreen(host_->Parent().Window(), &screen);
  const LPARAM at = MAKELPARAM(screen.x, screen.y);
  const WPARAM down = static_cast<WPARAM>(static_cast<uint16_t>(-WHEEL_DELTA)) << 16;
  Forward(40, {Press(kLeftShift)});
  host_->Forward(40, {{WM_MOUSEWHEEL, down | MK_SHIFT, at, keyboard_.State()}});
  EXPECT_TRUE(host_->WaitForTitle(40, "wheel 1: 1,0")) << "title: " << LastTitle(40);
  Forward(40, {Release(kLeftShift)});
  host_->Forward(40, {{WM_MOUSEWHEEL, down, at, keyboard_.State()}});
  EXPECT_TRUE(host_->WaitForTitle(40, "wheel 2: 0,1")) << "title: " << LastTitle(40);
}

}  // namespace
