#pragma once

#include <windows.h>

// A one-line text box that tells its parent when Enter is pressed in it:
// the parent gets `enterMessage` posted, with the control's id as wParam.
HWND CreateEnterEdit(HWND parent, int id, UINT enterMessage);
