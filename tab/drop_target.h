#pragma once

#include <windows.h>

// Switches off OLE drops into a browser's own window, the first child of
// its host's window. A windowless browser's host window is the parent's,
// whose child windows belong to the parent application: a drop target that
// another process registered is left alone.
void RevokeBrowserDropTarget(HWND hostWindow);
