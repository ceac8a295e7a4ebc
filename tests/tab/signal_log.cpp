/*
 * Turns each signal it listens to into one line of text that a test can compare. The constructor
 * connects a handler per signal; a handler joins the signal's name and arguments with spaces and
 * passes the result to Add. Add, Lines and Clear share m_lines and take m_mutex, since a signal
 * can arrive on another thread than the reader's.
 */
#include "tests/tab/signal_log.h"

#include "manager/signals.h"
#include "support/process.h"

namespace tab_tests {

// m_mutex and m_lines are built before this body runs, so a signal raised while later ones are
// still being connected can already be logged.
SignalLog::SignalLog() {
  BrowserCreatedSignal().connect(this, &SignalLog::OnBrowserCreated);
  LoadEndSignal().connect(this, &SignalLog::OnLoadEnd);
  CursorChangedSignal().connect(this, &SignalLog::OnCursorChanged);
  FramePaintedSignal().connect(this, &SignalLog::OnFramePainted);
  KeyEventSignal().connect(this, &SignalLog::OnKeyEvent);
  PopupRequestedSignal().connect(this, &SignalLog::OnPopupRequested);
  TitleChangedSignal().connect(this, &SignalLog::OnTitleChanged);
  ScriptCallSignal().connect(this, &SignalLog::OnScriptCall);
  LoadingStateSignal().connect(this, &SignalLog::OnLoadingState);
}

// The copy is made before the lock is released, so the caller can walk it while handlers go on
// adding lines.
std::vector<std::string> SignalLog::Lines() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_lines;
}

void SignalLog::Clear() {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_lines.clear();
}

void SignalLog::Add(std::string line) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_lines.push_back(std::move(line));
}

void SignalLog::OnBrowserCreated(int id, HWND window) {
  Add("BrowserCreated " + std::to_string(id) + " " + std::to_string(reinterpret_cast<uintptr_t>(window)));
}

void SignalLog::OnLoadEnd(int id, bool succeeded, const wchar_t* errorText, int status, int errorCode) {
  // The bool prints as 1 or 0: a failed load of id 7 with no text, status 404 and code -3 gives
  // "LoadEnd 7 0 null 404 -3".
  Add("LoadEnd " + std::to_string(id) + " " + std::to_string(succeeded) + " " + TextOrNull(errorText) + " " +
      std::to_string(status) + " " + std::to_string(errorCode));
}

void SignalLog::OnCursorChanged(int id, int cursor) {
  Add("CursorChanged " + std::to_string(id) + " " + std::to_string(cursor));
}

void SignalLog::OnFramePainted(int id) { Add("FramePainted " + std::to_string(id)); }

void SignalLog::OnKeyEvent(int id, int keyCode) {
  Add("KeyEvent " + std::to_string(id) + " " + std::to_string(keyCode));
}

void SignalLog::OnPopupRequested(int id, const wchar_t* url) {
  Add("PopupRequested " + std::to_string(id) + " " + TextOrNull(url));
}

void SignalLog::OnScriptCall(int id, const wchar_t* text) {
  Add("ScriptCall " + std::to_string(id) + " " + TextOrNull(text));
}

void SignalLog::OnTitleChanged(int id, const wchar_t* text) {
  Add("TitleChanged " + std::to_string(id) + " " + TextOrNull(text));
}

void SignalLog::OnLoadingState(int id, bool isLoading, bool canGoBack, bool canGoForward) {
  Add("LoadingState " + std::to_string(id) + " " + std::to_string(isLoading) + " " + std::to_string(canGoBack) + " " +
      std::to_string(canGoForward));
}

// A null pointer and the text "null" give the same line.
std::string TextOrNull(const wchar_t* text) { return text ? testing_support::Narrow(text) : "null"; }

}  // namespace tab_tests
