/*
 * Revokes one child window's drop target, after checking its process.
 */
#include "tab/drop_target.h"

#include <ole2.h>

void RevokeBrowserDropTarget(HWND hostWindow) {
  const HWND child = GetWindow(hostWindow, GW_CHILD);
  DWORD process = 0;
  // A thread id of 0 means the child is no longer a window.
  if (!child || !GetWindowThreadProcessId(child, &process) || process != GetCurrentProcessId()) return;
  RevokeDragDrop(child);
}
