#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_task.h"

namespace cef_tests {

// One callback as the client saw it.
struct Event {
  std::string name;    // "LoadEnd", "Title", ...
  std::string text;    // URL, title, error text
  int code = 0;        // HTTP status, error code, cursor type, disposition
  bool mainFrame = false;
  bool onExpectedThread = false;
  bool userGesture = false;  // OnBeforePopup's
};

// A client whose handlers record every callback, check the thread it came
// on, and keep the newest frame. Used on TID_UI (the test's thread).
class TestClient : public CefClient,
                   public CefLifeSpanHandler,
                   public CefLoadHandler,
                   public CefDisplayHandler,
                   public CefKeyboardHandler,
                   public CefRequestHandler,
                   public CefRenderHandler,
                   public CefContextMenuHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, WindowOpenDisposition target_disposition, bool user_gesture,
                     const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                     CefBrowserSettings& settings, bool* no_javascript_access) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                            bool canGoForward) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  void OnFaviconURLChange(CefRefPtr<CefBrowser> browser, const std::vector<CefString>& icon_urls) override;
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event,
                     bool* is_keyboard_shortcut) override;
  bool OnKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event) override;
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allow_os_execution) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) override;
  bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser> browser, PaintElementType type, const RectList& dirtyRects, const void* buffer,
               int width, int height) override;
  void OnCursorChange(CefRefPtr<CefBrowser> browser, CefCursorHandle cursor, CursorType type,
                      const CefCursorInfo& custom_cursor_info) override;
  void OnScrollOffsetChanged(CefRefPtr<CefBrowser> browser, double x, double y) override;
  void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) override;
  void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) override;
  void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser, const CefRange& selected_range,
                                    const RectList& character_bounds) override;
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id, EventFlags event_flags) override;
  void OnContextMenuDismissed(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;

  // What the test sets.
  int viewWidth = 400;
  int viewHeight = 300;
  bool cancelPopups = true;
  bool windowedPopups = false;  // an allowed popup gets a window of its own
  int swallowKeyCode = -1;  // OnPreKeyEvent handles this key itself
  // OnBeforeContextMenu: clears the model, or adds an item of its own.
  bool clearMenus = false;
  int addMenuCommand = 0;
  bool handleMenuCommands = false;  // OnContextMenuCommand answers true
  unsigned holdNextPaintMs = 0;  // the next OnPaint keeps TID_UI this long

  // What the handlers saw on TID_UI.
  std::vector<Event> events;
  CefRefPtr<CefBrowser> created;
  std::vector<CefRefPtr<CefBrowser>> browsers;  // every one created, in order
  bool createdInsideCreateCall = false;
  bool insideCreateCall = false;
  std::string title;
  std::vector<uint8_t> pixels;  // the newest frame, BGRA
  std::vector<uint8_t> firstFrame;  // the first one
  // The frames as an application that copies only the dirty rectangles
  // has them (the whole frame when its size changes).
  std::vector<uint8_t> composed;
  std::vector<unsigned long long> paintTicks;  // GetTickCount64 at each paint
  int frameWidth = 0;
  int frameHeight = 0;
  int paints = 0;
  std::map<int, int> paintsOf;  // view paints by browser identifier
  std::vector<std::vector<CefRect>> dirtyHistory;
  std::vector<CefSize> sizeHistory;  // the frame size of each paint
  double scrollY = 0;
  // Popups (PET_POPUP): shown or not, their place and newest image.
  bool popupShown = false;
  CefRect popupRect;
  std::vector<uint8_t> popupPixels;
  int popupWidth = 0;
  int popupHeight = 0;
  int popupPaints = 0;
  // The newest composition range and its character bounds.
  CefRange imeRange;
  std::vector<CefRect> imeBounds;
  // What the newest context menu was opened on, and its items' command
  // ids (separators as 0) as OnBeforeContextMenu found them.
  int menuTypeFlags = 0;
  int menuEditFlags = 0;
  std::string menuSelection;
  std::string menuLinkUrl;
  CefPoint menuPoint;
  std::vector<int> menuCommands;

  // What OnBeforePopup saw, on TID_IO.
  std::vector<Event> Popups();

  // Helpers for the tests.
  int Count(const std::string& name) const;
  const Event* Last(const std::string& name) const;
  bool AllOnExpectedThread() const;
  // Every recorded event, a line each, for failure messages.
  std::string Describe() const;
  // Alpha, red, green, blue of a pixel of the newest frame as 0xAARRGGBB.
  uint32_t Pixel(int x, int y) const;
  // The same of the newest popup image.
  uint32_t PopupPixel(int x, int y) const;

 private:
  void Record(Event event) { events.push_back(std::move(event)); }

  std::mutex popupLock_;  // guards popups_
  std::vector<Event> popups_;

  IMPLEMENT_REFCOUNTING(TestClient);
};

// Creates a windowless browser with `client` on `url` and waits until the
// main frame has loaded (false when it did not within the time).
CefRefPtr<CefBrowser> CreateTestBrowser(CefRefPtr<TestClient> client, const std::string& url,
                                        bool transparent = true);
bool WaitForLoadEnd(TestClient& client, int count = 1, unsigned timeoutMs = 15000);
// Closes the browser and waits for OnBeforeClose.
void CloseTestBrowser(CefRefPtr<TestClient> client, CefRefPtr<CefBrowser> browser);

}  // namespace cef_tests
