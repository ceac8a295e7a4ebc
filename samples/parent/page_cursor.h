#pragma once

#include <windows.h>

// The system cursor for a page's cursor type (NTF_CURSOR_CHANGED carries
// CEF's cursor type numbers); null for the type that hides the cursor.
HCURSOR PageCursor(int cursorType);
