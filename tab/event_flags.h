#pragma once

#include <windows.h>

#include "include/internal/cef_types.h"

// CEF's modifier flags (EVENTFLAG_ bits) of forwarded input. The key and
// lock states are the calling thread's (GetKeyboardState, as GetKeyState
// gives them key by key), read at the moment of the call: they do not
// travel with the forwarded message.

// A mouse message: Shift, Ctrl and the buttons from its wParam (MK_ bits),
// Alt and the lock keys from the keyboard state.
uint32 MouseEventFlags(WPARAM wParam);
// A key or character message: the keyboard state, and which key pad or
// side the key code `keyCode` stands for (lParam's bit 24 tells the
// extended keys apart).
uint32 KeyEventFlags(WPARAM keyCode, LPARAM lParam);
