/*
 * Records CEF's callbacks so that a test can look at them afterwards. Most handlers append an
 * Event to `events`, noting whether they ran on the expected thread; paints, popup images, menus
 * and composition ranges go to public fields. That state has no lock and belongs to TID_UI, while
 * OnBeforePopup expects TID_IO and keeps a list of its own under `popupLock_`. The functions at
 * the end create a browser, wait for loads and close it, the waits by counting recorded events.
 */
#include "support/test_client.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/engine_session.h"

namespace cef_tests {

// The text joins the message's name and its first argument read as a string: "ping" with "1"
// becomes "ping:1". The code is the sending process.
bool TestClient::OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId source_process,
                                          CefRefPtr<CefProcessMessage> message) {
  Record({"Message", message->GetName().ToString() + ":" + message->GetArgumentList()->GetString(0).ToString(),
          source_process, false, CefCurrentlyOn(TID_UI)});
  return true;
}

bool TestClient::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, const CefString& target_url,
                               const CefString&, WindowOpenDisposition target_disposition, bool user_gesture,
                               const CefPopupFeatures&, CefWindowInfo& windowInfo, CefRefPtr<CefClient>&,
                               CefBrowserSettings&, bool*) {
  // The test thread may be in Popups() while this runs on TID_IO.
  std::lock_guard<std::mutex> hold(popupLock_);
  popups_.push_back({"Popup", target_url.ToString(), target_disposition, frame && frame->IsMain(),
                     CefCurrentlyOn(TID_IO), user_gesture});
  // Matters only with `cancelPopups` off, since returning true stops the popup. A windowed popup
  // draws itself and does not arrive through OnPaint.
  if (windowedPopups) {
    windowInfo.SetAsPopup(nullptr, "popup");
    windowInfo.windowless_rendering_enabled = 0;
  }
  return cancelPopups;
}

// `created` stays the first browser, while `browsers` also takes popups that share this client.
// Closed browsers stay in both.
void TestClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  if (!created) created = browser;
  browsers.push_back(browser);
  createdInsideCreateCall = insideCreateCall;
  Record({"AfterCreated", "", browser->GetIdentifier(), false, CefCurrentlyOn(TID_UI)});
}

void TestClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  Record({"BeforeClose", "", browser->GetIdentifier(), false, CefCurrentlyOn(TID_UI)});
}

// The code is 1 while loading and 0 when done; the text is "back" only if there is history to go
// back to.
void TestClient::OnLoadingStateChange(CefRefPtr<CefBrowser>, bool isLoading, bool canGoBack, bool) {
  Record({"LoadingState", canGoBack ? "back" : "", isLoading, false, CefCurrentlyOn(TID_UI)});
}

void TestClient::OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) {
  Record({"LoadStart", frame->GetURL().ToString(), 0, frame->IsMain(), CefCurrentlyOn(TID_UI)});
}

void TestClient::OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  Record({"LoadEnd", frame->GetURL().ToString(), httpStatusCode, frame->IsMain(), CefCurrentlyOn(TID_UI)});
}

void TestClient::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                             const CefString& errorText, const CefString& failedUrl) {
  Record({"LoadError", errorText.ToString() + " " + failedUrl.ToString(), errorCode, frame->IsMain(),
          CefCurrentlyOn(TID_UI)});
}

void TestClient::OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, const CefString& url) {
  Record({"Address", url.ToString(), 0, frame->IsMain(), CefCurrentlyOn(TID_UI)});
}

void TestClient::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& newTitle) {
  title = newTitle.ToString();
  Record({"Title", title, 0, false, CefCurrentlyOn(TID_UI)});
}

void TestClient::OnFaviconURLChange(CefRefPtr<CefBrowser>, const std::vector<CefString>& icon_urls) {
  std::string joined;
  // Blanks go between URLs only: "a" and "b" give "a b", with code 2.
  for (const auto& url : icon_urls) joined += (joined.empty() ? "" : " ") + url.ToString();
  Record({"Icons", joined, static_cast<int>(icon_urls.size()), false, CefCurrentlyOn(TID_UI)});
}

bool TestClient::OnPreKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle, bool*) {
  Record({"PreKey", "", event.windows_key_code, false, CefCurrentlyOn(TID_UI)});
  // True keeps the key from the page. The default of -1 matches no real key code.
  return event.windows_key_code == swallowKeyCode;
}

bool TestClient::OnKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle) {
  Record({"Key", "", event.windows_key_code, false, CefCurrentlyOn(TID_UI)});
  return false;
}

void TestClient::OnProtocolExecution(CefRefPtr<CefBrowser>, const CefString& url, bool& allow_os_execution) {
  // Keeps the system from starting an outside program for the URL; the attempt is only recorded.
  allow_os_execution = false;
  Record({"Protocol", url.ToString(), 0, false, CefCurrentlyOn(TID_UI)});
}

void TestClient::OnRenderProcessTerminated(CefRefPtr<CefBrowser>, TerminationStatus status) {
  Record({"Terminated", "", status, false, CefCurrentlyOn(TID_UI)});
}

bool TestClient::GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  rect = CefRect(0, 0, viewWidth, viewHeight);
  // A width or height of zero or less answers false, that is, no rectangle provided.
  return viewWidth > 0 && viewHeight > 0;
}

void TestClient::OnPaint(CefRefPtr<CefBrowser> browser, PaintElementType type, const RectList& dirtyRects,
                         const void* buffer, int width, int height) {
  // Ordinary paints leave no event, so they do not crowd `events`; one on a wrong thread does, and
  // makes AllOnExpectedThread() false.
  if (!CefCurrentlyOn(TID_UI)) Record({"PaintOffThread", "", 0, false, false});
  // Popup images return early, so the counters, histories and frames below describe the view
  // alone.
  if (type == PET_POPUP) {
    ++popupPaints;
    popupWidth = width;
    popupHeight = height;
    popupPixels.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + width * height * 4);
    return;
  }
  ++paints;
  ++paintsOf[browser->GetIdentifier()];
  paintTicks.push_back(GetTickCount64());
  // Must be compared before the sizes are overwritten. The first paint counts as resized too, as
  // the sizes start at 0, and that gives `composed` its storage before the copying below.
  const bool resized = width != frameWidth || height != frameHeight;
  frameWidth = width;
  frameHeight = height;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // CEF's buffer is valid only during this call, so the frame is copied: 4 bytes a pixel, 480000
  // for 400 x 300.
  pixels.assign(bytes, bytes + width * height * 4);
  if (paints == 1) firstFrame = pixels;
  if (resized) composed = pixels;
  for (const CefRect& rect : dirtyRects) {
    // Clamping keeps the copy inside the frame: at width 400, x = -10 with width 50 gives 0 to 40,
    // and x = 390 gives 390 to 400. A rectangle wholly outside becomes empty.
    const int left = std::clamp(rect.x, 0, width), right = std::clamp(rect.x + rect.width, left, width);
    const int top = std::clamp(rect.y, 0, height), bottom = std::clamp(rect.y + rect.height, top, height);
    for (int y = top; y < bottom; ++y) {
      // Byte offset of the row's first dirty pixel, the same in both buffers: width 400, y = 2,
      // left = 10 gives (800 + 10) * 4 = 3240.
      const size_t at = (static_cast<size_t>(y) * width + left) * 4;
      std::copy_n(bytes + at, static_cast<size_t>(right - left) * 4, composed.begin() + at);
    }
  }
  dirtyHistory.push_back(dirtyRects);
  sizeHistory.push_back(CefSize(width, height));
  // Sleeps after everything is stored, and resets the value so that only one paint is held.
  if (holdNextPaintMs) Sleep(std::exchange(holdNextPaintMs, 0u));
}

void TestClient::OnCursorChange(CefRefPtr<CefBrowser>, CefCursorHandle cursor, CursorType type, const CefCursorInfo&) {
  Record({"Cursor", cursor ? "handle" : "", type, false, CefCurrentlyOn(TID_UI)});
}

void TestClient::OnScrollOffsetChanged(CefRefPtr<CefBrowser>, double, double y) { scrollY = y; }

void TestClient::OnPopupShow(CefRefPtr<CefBrowser>, bool show) {
  popupShown = show;
  Record({"PopupShow", "", show, false, CefCurrentlyOn(TID_UI)});
}

void TestClient::OnPopupSize(CefRefPtr<CefBrowser>, const CefRect& rect) {
  popupRect = rect;
  Record({"PopupSize", "", 0, false, CefCurrentlyOn(TID_UI)});
}

void TestClient::OnImeCompositionRangeChanged(CefRefPtr<CefBrowser>, const CefRange& selected_range,
                                              const RectList& character_bounds) {
  imeRange = selected_range;
  imeBounds = character_bounds;
  Record({"ImeRange", "", static_cast<int>(character_bounds.size()), false, CefCurrentlyOn(TID_UI)});
}

void TestClient::OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                                     CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) {
  menuTypeFlags = params->GetTypeFlags();
  menuEditFlags = params->GetEditStateFlags();
  menuSelection = params->GetSelectionText().ToString();
  menuLinkUrl = params->GetLinkUrl().ToString();
  menuPoint = CefPoint(params->GetXCoord(), params->GetYCoord());
  menuCommands.clear();
  // Read before the model is changed below, so the list shows the menu as CEF offered it.
  // Separators keep their place as 0.
  for (int i = 0; i < model->GetCount(); ++i) {
    menuCommands.push_back(model->GetTypeAt(i) == MENUITEMTYPE_SEPARATOR ? 0 : model->GetCommandIdAt(i));
  }
  // Clearing comes first: with both settings on, the menu holds only "Mine". A command of 0 adds
  // nothing.
  if (clearMenus) model->Clear();
  if (addMenuCommand) model->AddItem(addMenuCommand, "Mine");
  Record({"BeforeMenu", frame ? frame->GetURL().ToString() : "", menuTypeFlags, frame && frame->IsMain(),
          CefCurrentlyOn(TID_UI)});
}

bool TestClient::OnContextMenuCommand(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams>,
                                      int command_id, EventFlags) {
  Record({"MenuCommand", "", command_id, false, CefCurrentlyOn(TID_UI)});
  // True tells CEF that the client carried out the command; false leaves it to CEF's default.
  return handleMenuCommands;
}

void TestClient::OnContextMenuDismissed(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>) {
  Record({"MenuDismissed", "", 0, false, CefCurrentlyOn(TID_UI)});
}

// Returns a copy, so the caller can read it without the lock while TID_IO adds more.
std::vector<Event> TestClient::Popups() {
  std::lock_guard<std::mutex> hold(popupLock_);
  return popups_;
}

int TestClient::Count(const std::string& name) const {
  int count = 0;
  for (const auto& event : events) count += event.name == name;
  return count;
}

// Searches from the newest event back. The pointer leads into `events`, so use it before another
// callback is recorded, which may move the storage.
const Event* TestClient::Last(const std::string& name) const {
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

// True for an empty list. Popups() is not covered; its events carry their own flag.
bool TestClient::AllOnExpectedThread() const {
  for (const auto& event : events) {
    if (!event.onExpectedThread) return false;
  }
  return true;
}

std::string TestClient::Describe() const {
  std::string text;
  for (const auto& e : events) {
    text += e.name + " " + std::to_string(e.code) + (e.mainFrame ? " main " : " ") + e.text + "\n";
  }
  return text;
}

// Gives 0 outside the frame and before the first paint. The bytes lie as blue, green, red, alpha,
// so 00 00 FF FF reads as 0xFFFF0000, opaque red.
uint32_t TestClient::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= frameWidth || y >= frameHeight) return 0;
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * frameWidth + x) * 4];
  return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Coordinates count from the popup image's own corner, not the view's.
uint32_t TestClient::PopupPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= popupWidth || y >= popupHeight) return 0;
  const uint8_t* p = &popupPixels[(static_cast<size_t>(y) * popupWidth + x) * 4];
  return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Returns without waiting for the page; WaitForLoadEnd does that.
CefRefPtr<CefBrowser> CreateTestBrowser(CefRefPtr<TestClient> client, const std::string& url, bool transparent) {
  // A child mode that started its own engine keeps it.
  if (!CefCurrentlyOn(TID_UI)) SharedEngine();
  CefWindowInfo info;
  info.SetAsWindowless(GetDesktopWindow(), transparent);
  CefBrowserSettings settings;
  settings.windowless_frame_rate = 60;
  // OnAfterCreated copies this flag, which shows whether it ran before CreateBrowserSync returned.
  client->insideCreateCall = true;
  CefRefPtr<CefBrowser> browser = CefBrowserHost::CreateBrowserSync(info, client.get(), url, settings, nullptr);
  client->insideCreateCall = false;
  return browser;
}

// Counts main-frame loads since the client began recording, not since this call: after one
// finished load, waiting for a second needs `count` 2.
bool WaitForLoadEnd(TestClient& client, int count, unsigned timeoutMs) {
  return PumpUntil(
      [&] {
        int ends = 0;
        for (const auto& event : client.events) ends += event.name == "LoadEnd" && event.mainFrame;
        return ends >= count;
      },
      timeoutMs);
}

void CloseTestBrowser(CefRefPtr<TestClient> client, CefRefPtr<CefBrowser> browser) {
  if (!browser) return;
  // Taken before closing, so an earlier browser's close on the same client does not end the wait.
  const int closedBefore = client->Count("BeforeClose");
  // True forces the close, so a page's unload handler cannot hold it up.
  browser->GetHost()->CloseBrowser(true);
  PumpUntil([&] { return client->Count("BeforeClose") > closedBefore; }, 5000);
}

}  // namespace cef_tests
