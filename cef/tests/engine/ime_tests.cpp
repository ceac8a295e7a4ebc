// A text input method's composition carried into the focused element
// (ImeSetComposition, ImeCommitText, ImeFinishComposingText,
// ImeCancelComposition), and its place reported to the render handler.

#include <gtest/gtest.h>

#include "support/browser_input.h"
#include "support/engine_session.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;

// The input of ime.html: at (20, 20), 300 x 30 plus its border and
// padding; the editable element at (20, 100), 300 x 40.
const CefRect kField(20, 20, 306, 36);
const CefRect kEditable(20, 100, 300, 40);

// Edges may touch: a rectangle ending at x 326 still fits kField, whose right edge is 20 + 306 =
// 326.
bool Inside(const CefRect& inner, const CefRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

class ImeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = new TestClient();
    browser_ = CreateTestBrowser(client_, TestServer::Get().Url("/ime.html"));
    // A fatal failure here skips the test's body but not TearDown, which still closes the browser.
    ASSERT_TRUE(WaitForLoadEnd(*client_)) << client_->Describe();
    ASSERT_TRUE(PumpUntil([&] { return client_->paints > 0; }));
    host_ = browser_->GetHost();
  }
  void TearDown() override {
    CloseTestBrowser(client_, browser_);
    EXPECT_TRUE(client_->AllOnExpectedThread()) << client_->Describe();
  }
  // Starts or updates the composition: the invalid range names no existing text to replace, and
  // the collapsed selection puts the caret after the last character, at (2, 2) for "ni".
  void Compose(const std::wstring& text) {
    const uint32_t end = static_cast<uint32_t>(text.size());
    host_->ImeSetComposition(text, {}, CefRange::InvalidRange(), CefRange(end, end));
  }
  bool WaitForTitle(const std::string& title) {
    return PumpUntil([&] { return client_->title == title; });
  }

  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefBrowserHost> host_;
};

TEST_F(ImeTest, ACompositionAndItsCommitReachTheFocusedInput) {
  // The click gives the field the focus that the composition needs; (100, 35) lies within kField,
  // which spans y 20 to 56.
  Click(browser_, 100, 35);
  Compose(L"ni");
  // The title lists the composition events with their data, then the field's text after the bar.
  // The start event carries no data, hence the bare colon.
  ASSERT_TRUE(WaitForTitle("compositionstart:,compositionupdate:ni|ni")) << client_->title;
  // Its place: two characters, within the field, left to right.
  ASSERT_TRUE(PumpUntil([&] { return client_->imeBounds.size() == 2; })) << client_->Describe();
  EXPECT_EQ(CefRange(0, 2), client_->imeRange);
  for (const CefRect& bounds : client_->imeBounds) EXPECT_TRUE(Inside(bounds, kField));
  EXPECT_LT(client_->imeBounds[0].x, client_->imeBounds[1].x);
  host_->ImeCommitText(L"\u4f60\u597d", CefRange::InvalidRange(), 0);
  EXPECT_TRUE(WaitForTitle("compositionstart:,compositionupdate:ni,compositionupdate:\u4f60\u597d,"
                           "compositionend:\u4f60\u597d|\u4f60\u597d"))
      << client_->title;
  // The composition has ended: no bounds.
  EXPECT_TRUE(PumpUntil([&] { return client_->imeBounds.empty() && client_->imeRange == CefRange(2, 2); }));
}

TEST_F(ImeTest, FinishingKeepsTheCompositionAndCancellingRemovesIt) {
  Click(browser_, 100, 35);
  Compose(L"ab");
  ASSERT_TRUE(PumpUntil([&] { return client_->title.ends_with("|ab"); })) << client_->title;
  host_->ImeFinishComposingText(false);
  // Waiting for the end event keeps the two compositions apart: "cd" must begin after "ab" has
  // become plain text.
  ASSERT_TRUE(PumpUntil([&] { return client_->title.ends_with("compositionend:ab|ab"); })) << client_->title;
  Compose(L"cd");
  ASSERT_TRUE(PumpUntil([&] { return client_->title.ends_with("|abcd"); })) << client_->title;
  // The range counts from the start of the field's text, so the kept "ab" shifts the new
  // composition to 2 through 4.
  EXPECT_TRUE(PumpUntil([&] { return client_->imeRange == CefRange(2, 4); }));
  host_->ImeCancelComposition();
  EXPECT_TRUE(PumpUntil([&] { return client_->title.ends_with("compositionend:|ab"); })) << client_->title;
}

TEST_F(ImeTest, ACommitCanReplaceARangeOfTheText) {
  Click(browser_, 100, 35);
  Type(browser_, "hello");
  // The text has to be in the field before the commit below can name a range of it.
  ASSERT_TRUE(PumpUntil([&] { return client_->title.ends_with("|hello"); })) << client_->title;
  // No composition is running here; the range (0, 1) covers the "h", so "hello" becomes "Jello".
  host_->ImeCommitText(L"J", CefRange(0, 1), 0);
  EXPECT_TRUE(PumpUntil([&] { return client_->title.ends_with("|Jello"); })) << client_->title;
}

TEST_F(ImeTest, EditableContentGetsTheCompositionWhereItIs) {
  Click(browser_, 100, 120);
  Compose(L"xyz");
  ASSERT_TRUE(PumpUntil([&] { return client_->title.ends_with("|xyz"); })) << client_->title;
  ASSERT_TRUE(PumpUntil([&] { return client_->imeBounds.size() == 3; })) << client_->Describe();
  // The bounds are in the view's coordinates: measured from the element's own corner, they would
  // start near y 0 and fall outside kEditable, which begins at y 100.
  for (const CefRect& bounds : client_->imeBounds) EXPECT_TRUE(Inside(bounds, kEditable));
}

}  // namespace
}  // namespace cef_tests
