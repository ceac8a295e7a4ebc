#include "tab/br_load_handler.h"

#include "include/wrapper/cef_helpers.h"
#include "manager/signals.h"
#include "tab/host_window.h"
#include "utils/log.h"

void CBrLoadHandler::OnLoadingStateChange(CefRefPtr<CefBrowser>, bool isLoading, bool canGoBack,
                                          bool canGoForward) {
  CEF_REQUIRE_UI_THREAD();
  LoadingStateSignal()(browserId, isLoading, canGoBack, canGoForward);
}

// A new main-frame document begins a load of its own, so that each load end
// reports only what happened to it. The error page of a failed load starts
// after the failure was reported and keeps it.
void CBrLoadHandler::OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) {
  CEF_REQUIRE_UI_THREAD();
  WriteLog(L"CBrLoadHandler::OnLoadStart ");
  if (!frame->IsMain() || (!failedMainUrl.empty() && frame->GetURL() == failedMainUrl)) return;
  loadSucceeded = false;
  lastErrorText.clear();
  lastErrorCode = 0;
  failedMainUrl.clear();
}

void CBrLoadHandler::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  CEF_REQUIRE_UI_THREAD();
  if (!frame->IsMain()) return;
  WriteLog(L"CBrLoadHandler::OnLoadEnd : 0x%x  httpStatusCode:%d", HandleForLog(HostWindowOf(browser)),
           httpStatusCode);
  if (httpStatusCode == 200) loadSucceeded = true;
  failedMainUrl.clear();
  LoadEndSignal()(browserId, loadSucceeded, lastErrorText.empty() ? nullptr : lastErrorText.c_str(), httpStatusCode,
                  lastErrorCode);
}

// Any frame's error counts against the load; the next main-frame load end
// carries it to the parent.
void CBrLoadHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                                 const CefString& errorText, const CefString& failedUrl) {
  CEF_REQUIRE_UI_THREAD();
  loadSucceeded = false;
  lastErrorText = errorText;
  lastErrorCode = errorCode;
  if (frame->IsMain()) failedMainUrl = failedUrl;
  WriteLog(L"CBrLoadHandler::OnLoadError : 0x%x  error:%d", HandleForLog(HostWindowOf(browser)), errorCode);
}
