#pragma once

#include <windows.h>

#include <cstdint>

#include "include/cef_browser.h"

// The browser host's window handle; for a windowless browser the parent
// window it was created under. Null without a browser.
inline HWND HostWindowOf(const CefRefPtr<CefBrowser>& browser) {
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  return host ? host->GetWindowHandle() : nullptr;
}

// A window handle as the %x of a log line: handles fit 32 bits.
inline unsigned HandleForLog(HWND window) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)); }
