#pragma once

// The process-wide signals that carry browser events from the code that
// observes them to the browser manager. Each is created on its first use
// (a connection or a raise) and destroyed by a static destructor; a signal
// raised without a connection does nothing.
//
// All are raised on the main thread (CEF's UI thread) except
// CookieTextSignal, which the cookie visitor raises on CEF's IO thread. The
// connections are made once, before CEF starts, and not changed after.

#include <windows.h>

#include "manager/sigslot.h"

// A tab's first browser exists: browser id, the browser host's window.
sigslot::signal2<int, HWND>& BrowserCreatedSignal();
// A main-frame load ended: browser id, succeeded, error text, HTTP status, error code.
sigslot::signal5<int, bool, const wchar_t*, int, int>& LoadEndSignal();
// Browser id, CEF cursor type.
sigslot::signal2<int, int>& CursorChangedSignal();
// A frame's pixels are in the browser's shared memory: browser id.
sigslot::signal1<int>& FramePaintedSignal();
// Page script called the native bridge: browser id, the call's joined arguments.
sigslot::signal2<int, const wchar_t*>& ScriptCallSignal();
// Every key event: browser id, Windows virtual key code.
sigslot::signal2<int, int>& KeyEventSignal();
// A popup was asked for and cancelled: browser id, target URL.
sigslot::signal2<int, const wchar_t*>& PopupRequestedSignal();
// Browser id, new title or first favicon URL (may be null).
sigslot::signal2<int, const wchar_t*>& TitleChangedSignal();
// The reserved text signal, shaped like TitleChangedSignal: nothing raises it.
sigslot::signal2<int, const wchar_t*>& ReservedTextSignal();
// After the last cookie of a visit: the request id, the cookie text.
sigslot::signal2<int, const wchar_t*>& CookieTextSignal();
// Browser id, is loading, can go back, can go forward.
sigslot::signal4<int, bool, bool, bool>& LoadingStateSignal();
