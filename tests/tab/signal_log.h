#pragma once

// Receives the process-wide signals that a tab's handlers raise and keeps
// each one as a line of text ("FramePainted 7"), in the order raised. The
// connections go when the log does.

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "manager/sigslot.h"

namespace tab_tests {

class SignalLog : public sigslot::has_slots<> {
 public:
  SignalLog();

  // What was raised so far, from any thread.
  std::vector<std::string> Lines() const;
  void Clear();

  void OnBrowserCreated(int id, HWND window);
  void OnLoadEnd(int id, bool succeeded, const wchar_t* errorText, int status, int errorCode);
  void OnCursorChanged(int id, int cursor);
  void OnFramePainted(int id);
  void OnKeyEvent(int id, int keyCode);
  void OnPopupRequested(int id, const wchar_t* url);
  void OnTitleChanged(int id, const wchar_t* text);
  void OnScriptCall(int id, const wchar_t* text);
  void OnLoadingState(int id, bool isLoading, bool canGoBack, bool canGoForward);

 private:
  void Add(std::string line);

  // OnBeforePopup raises its signal on TID_IO.
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

// Wide text as UTF-8, "null" for a null pointer.
std::string TextOrNull(const wchar_t* text);

}  // namespace tab_tests
