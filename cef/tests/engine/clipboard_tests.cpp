// The keyboard's copy, cut and paste in a windowless browser go through the
// system's clipboard: what the page copies is there for other programs,
// and what another program put there is what a paste key pastes.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/browser_input.h"
#include "support/clipboard_text.h"
#include "support/engine_session.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;

// Where the fields of clipboard.html are.
struct Field {
  int x, y;
};
constexpr Field kSource{110, 22};  // "hello world"
constexpr Field kCustom{110, 62};  // its copy handler sets "set by the page" and cancels
constexpr Field kCancel{110, 102};  // "secret", its copy handler cancels
constexpr Field kCut{110, 142};  // "cut me"
constexpr Field kTarget{110, 182};  // empty
constexpr Field kArea{110, 240};  // a text area: "line one", "line two"

// One step: a click into a field (and Ctrl+A there when `selectAll`), then
// a key with its modifiers.
struct Step {
  Field field;
  bool selectAll;
  int key;
  uint32_t modifiers;
};
constexpr uint32_t kCtrl = EVENTFLAG_CONTROL_DOWN, kShift = EVENTFLAG_SHIFT_DOWN;

struct ClipboardCase {
  const char* name;
  const wchar_t* before;  // put on the system's clipboard first
  std::vector<Step> steps;
  const wchar_t* after;  // the system's clipboard at the end
  const char* title;     // the page's title at the end
};

class ClipboardTest : public ::testing::Test {
 protected:
  void Open() {
    client_ = new TestClient();
    browser_ = CreateTestBrowser(client_, TestServer::Get().Url("/clipboard.html"));
    ASSERT_TRUE(WaitForLoadEnd(*client_)) << client_->Describe();
    ASSERT_TRUE(PumpUntil([&] { return client_->paints > 0 && client_->title == "clipboard"; }));
  }
  void Close() {
    CloseTestBrowser(client_, browser_);
    EXPECT_TRUE(client_->AllOnExpectedThread()) << client_->Describe();
  }
  void Run(const Step& step) {
    Click(browser_, step.field.x, step.field.y);
    if (step.selectAll) PressKey(browser_, 'A', kCtrl);
    PressKey(browser_, step.key, step.modifiers);
  }

  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(ClipboardTest, CopyCutAndPasteKeysUseTheSystemClipboard) {
  const ClipboardCase cases[] = {
      {"Ctrl+C copies a field's selection", L"before", {{kSource, true, 'C', kCtrl}}, L"hello world",
       R"(copies 1 | source:"hello world" | pasted "-")"},
      {"Ctrl+Insert copies", L"before", {{kSource, true, VK_INSERT, kCtrl}}, L"hello world",
       R"(copies 1 | source:"hello world" | pasted "-")"},
      {"what the page's copy handler set is copied", L"before", {{kCustom, true, 'C', kCtrl}}, L"set by the page",
       R"(copies 1 | custom:"the field's own text" | pasted "-")"},
      {"a copy that the page cancels copies nothing", L"before",
       {{kSource, true, 'C', kCtrl}, {kCancel, true, 'C', kCtrl}}, L"hello world",
       R"(copies 2 | cancel:"secret" | pasted "-")"},
      {"Ctrl+X cuts", L"before", {{kCut, true, 'X', kCtrl}}, L"cut me", R"(copies 1 | cut:"" | pasted "-")"},
      {"Shift+Delete cuts", L"before", {{kCut, true, VK_DELETE, kShift}}, L"cut me",
       R"(copies 1 | cut:"" | pasted "-")"},
      {"Ctrl+V pastes what another program copied", L"from elsewhere", {{kTarget, false, 'V', kCtrl}},
       L"from elsewhere", R"(copies 0 | target:"from elsewhere" | pasted "from elsewhere")"},
      {"Shift+Insert pastes", L"from elsewhere", {{kTarget, false, VK_INSERT, kShift}}, L"from elsewhere",
       R"(copies 0 | target:"from elsewhere" | pasted "from elsewhere")"},
      {"a copy is pasted by the next key", L"before", {{kSource, true, 'C', kCtrl}, {kTarget, false, 'V', kCtrl}},
       L"hello world", R"(copies 1 | target:"hello world" | pasted "hello world")"},
      {"lines are copied with the system's line breaks", L"before", {{kArea, true, 'C', kCtrl}},
       L"line one\r\nline two", R"(copies 1 | area:"line one\nline two" | pasted "-")"},
      {"and pasted with the page's", L"one\r\ntwo", {{kArea, true, 'V', kCtrl}}, L"one\r\ntwo",
       R"(copies 0 | area:"one\ntwo" | pasted "one\ntwo")"},
  };
  for (const ClipboardCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutOnClipboard(c.before));
    Open();
    for (const Step& step : c.steps) Run(step);
    EXPECT_TRUE(PumpUntil([&] { return client_->title == c.title; })) << client_->title;
    EXPECT_TRUE(PumpUntil([&] { return ClipboardText() == c.after; }));
    // Nothing else comes later.
    PumpFor(300);
    EXPECT_EQ(c.after, ClipboardText());
    Close();
  }
}

}  // namespace
}  // namespace cef_tests
