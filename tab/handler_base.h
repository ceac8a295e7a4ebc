#pragma once

#include <cstdint>

#include "include/cef_browser.h"

// The common part of a tab's client and handlers: the tab's browser id,
// a copy of its view rectangle and its browser. Used on CEF's UI thread;
// the id is stamped before the browser exists and read on any thread after.
class CHandlerBase {
 public:
  virtual ~CHandlerBase() {}

  int32_t GetBrowserId() const { return browserId; }
  void SetBrowserId(int32_t id) { browserId = id; }
  const CefRect& ViewRect() const { return viewRect; }
  void SetViewRect(const CefRect& rect) { viewRect = rect; }
  // A new reference to the browser; null before the life-span handler has
  // stored one.
  CefRefPtr<CefBrowser> GetBrowser() const { return browser; }

 protected:
  CHandlerBase() = default;
  explicit CHandlerBase(int32_t id) : browserId(id) {}
  // Replaces the browser, releasing the earlier one.
  void SetBrowser(CefRefPtr<CefBrowser> newBrowser) { browser = newBrowser; }

  // The first argument of every signal the handler raises; 0 until stamped.
  int32_t browserId = 0;
  CefRect viewRect;
  CefRefPtr<CefBrowser> browser;
};
