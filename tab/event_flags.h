#pragma once

#include <windows.h>

#include "include/internal/cef_types.h"
#include "tab/parent_keyboard.h"

// CEF's modifier flags (EVENTFLAG_ bits) of forwarded input. The key and
// lock states are the parent's keyboard as its forwarded messages have
// shown it (`keys`), taken in up to the message being translated.

// A mouse message: Shift, Ctrl and the buttons from its wParam (MK_ bits),
// Alt and the lock keys from the parent's keyboard.
uint32 MouseEventFlags(WPARAM wParam, const CParentKeyboard& keys);
// A key or character message: the parent's keyboard, and which key pad or
// side the key code `keyCode` stands for (lParam's bit 24 tells the
// extended keys apart).
uint32 KeyEventFlags(WPARAM keyCode, LPARAM lParam, const CParentKeyboard& keys);
