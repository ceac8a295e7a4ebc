/*
 * Each override turns its arguments into text, in parameter order, and hands them to Report under
 * its own operation name. Report builds a ManagerCall, notes whether a sent message was being
 * handled, and moves the record into the sink. Nothing here touches a browser, so the sink's
 * records are the only effect of a call. The dispatch number keeps its default of 0 here.
 */
#include "tests/channel/recording_browser_mgr.h"

#include <string>

namespace {

// Widening to long long gives signed and unsigned 32-bit values and handles one decimal form: -1
// stays "-1", and a UINT never turns negative.
std::wstring Number(long long value) { return std::to_wstring(value); }
std::wstring Text(const CefString& text) { return text.ToWString(); }

}  // namespace

void RecordingBrowserMgr::Report(const wchar_t* operation, std::vector<std::wstring> args) {
  ManagerCall call;
  call.operation = operation;
  call.args = std::move(args);
  // Must be read here, on the calling thread and during the call: it is true only while that
  // thread handles a message sent from another thread or process.
  call.inSend = InSendMessage() != FALSE;
  m_sink(std::move(call));
}

// Returns at once and runs no message loop; the instance handle is not recorded.
int32_t RecordingBrowserMgr::Run(HINSTANCE) {
  Report(L"Run", {});
  return 0;
}

void RecordingBrowserMgr::LoadUrl(int32_t browserId, CefString url) {
  Report(L"LoadUrl", {Number(browserId), Text(url)});
}

void RecordingBrowserMgr::Quit() { Report(L"Quit", {}); }

void RecordingBrowserMgr::CloseBrowser(int32_t browserId) { Report(L"CloseBrowser", {Number(browserId)}); }

void RecordingBrowserMgr::SetCookie(CefString name, CefString domain, CefString value) {
  Report(L"SetCookie", {Text(name), Text(domain), Text(value)});
}

void RecordingBrowserMgr::ClearCookies(CefString text) { Report(L"ClearCookies", {Text(text)}); }

void RecordingBrowserMgr::NotifyMoveStarted(int32_t browserId) { Report(L"NotifyMoveStarted", {Number(browserId)}); }

void RecordingBrowserMgr::CreateBrowser(int32_t browserId, HWND parent, CefString url, int32_t windowless,
                                        RECT rect) {
  // The parent handle becomes a decimal number, "0" for null, and the rectangle its four fields in
  // RECT order.
  Report(L"CreateBrowser", {Number(browserId), Number(reinterpret_cast<intptr_t>(parent)), Text(url),
                            Number(windowless), Number(rect.left), Number(rect.top), Number(rect.right),
                            Number(rect.bottom)});
}

void RecordingBrowserMgr::NotifyMoveOrResizeStarted(int32_t browserId) {
  Report(L"NotifyMoveOrResizeStarted", {Number(browserId)});
}

void RecordingBrowserMgr::Reload(int32_t browserId, int32_t ignoreCache) {
  Report(L"Reload", {Number(browserId), Number(ignoreCache)});
}

void RecordingBrowserMgr::HandleInputMessage(int32_t browserId, UINT message, WPARAM wParam, LPARAM lParam) {
  // wParam bypasses Number because it is unsigned and pointer-sized: in a 64-bit build a value
  // with the top bit set would come out negative.
  Report(L"HandleInputMessage", {Number(browserId), Number(message), std::to_wstring(wParam), Number(lParam)});
}

void RecordingBrowserMgr::SetBrowserRect(int32_t browserId, int32_t x, int32_t y, int32_t width, int32_t height) {
  Report(L"SetBrowserRect", {Number(browserId), Number(x), Number(y), Number(width), Number(height)});
}

void RecordingBrowserMgr::SetCookieString(CefString text) { Report(L"SetCookieString", {Text(text)}); }

void RecordingBrowserMgr::GetCookies(int32_t browserId, CefString url) {
  Report(L"GetCookies", {Number(browserId), Text(url)});
}

void RecordingBrowserMgr::SendScriptCallback(int32_t browserId, CefString text) {
  Report(L"SendScriptCallback", {Number(browserId), Text(text)});
}
