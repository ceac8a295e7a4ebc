#pragma once

#include <windows.h>

#include "tab/br_life_span_handler.h"
#include "tab/parent_keyboard.h"

// Turns one window message that the parent forwarded (as its window
// received it) into one CEF input call on the tab's browser: focus,
// capture loss, keys, mouse moves, clicks, the wheel. Mouse positions are
// the parent's client coordinates less the view origin, the x and y of the
// life-span handler's view rectangle. Messages it does not know, and every
// message while there is no browser, are dropped. Modifier flags come
// from the parent's keyboard `keys`, which first takes the message in
// (keys and focus changes move it). Keeps no state of its own; on CEF's UI
// thread.
void TranslateInputMessage(HWND parentWnd, UINT message, CefRefPtr<CBrLifeSpanHandler> lifeSpanHandler,
                           WPARAM wParam, LPARAM lParam, CParentKeyboard& keys);
