#pragma once

#include <cstdint>

#include "include/cef_load_handler.h"
#include "tab/handler_base.h"

// Keeps the result of the current main-frame load and reports it with
// LoadEndSignal when the main frame's load ends. Used on CEF's UI thread.
class CBrLoadHandler : public CefLoadHandler, public CHandlerBase {
 public:
  CBrLoadHandler() = default;

  // CefLoadHandler methods:
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                            bool canGoForward) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;

 private:
  // Set by a main-frame load end with status 200, cleared by any load error
  // and by the start of a new main-frame document.
  bool loadSucceeded = false;
  // The last load error of the current main-frame load, of any frame.
  CefString lastErrorText;
  int32_t lastErrorCode = 0;
  // The URL the main frame failed to load, until its load ends: the error
  // page that stands for it starts after the error and must keep it.
  CefString failedMainUrl;

  IMPLEMENT_REFCOUNTING(CBrLoadHandler);
  DISALLOW_COPY_AND_ASSIGN(CBrLoadHandler);
};
