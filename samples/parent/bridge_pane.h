#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The script bridge as the user sees it: every script call of the pages
// listed (NTF_SCRIPT_CALL), and a text box whose Enter answers them
// (CMD_SCRIPT_CALLBACK, sent by the window).
class BridgePane {
 public:
  // `enterMessage` is posted to `parent` when Enter is pressed in the box.
  void Create(HWND parent, UINT enterMessage);
  void Place(const RECT& area);
  // One script call: its arguments (two TABs between them) in the host's
  // ANSI code page.
  void AddCall(int32_t browserId, const std::string& text);
  // The answer typed into the box, as UTF-8; the box is emptied.
  std::string TakeAnswer();

 private:
  HWND m_callsLabel = nullptr;
  HWND m_calls = nullptr;  // a list box
  HWND m_answerLabel = nullptr;
  HWND m_answer = nullptr;
};
