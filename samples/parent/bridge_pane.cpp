/*
 * Builds, lays out and feeds a pane with a list of script calls above and an answer box below,
 * each under its label. Create has to run first, because the other methods work on the handles it
 * stores, and Place then gives the windows their size. Text comes in as ANSI, is held by the
 * controls as UTF-16 and leaves as UTF-8.
 */
#include "samples/parent/bridge_pane.h"

#include "samples/parent/enter_edit.h"
#include "samples/parent/text_codec.h"
#include "samples/parent/window_layout.h"

namespace {

constexpr int kMargin = 6;
constexpr int kLabelHeight = 18;
constexpr int kBoxHeight = 24;

// For a child window the menu argument carries the control id; the labels leave it 0. The font is
// a stock object, so nobody has to delete it.
HWND CreateChild(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, int id = 0) {
  HWND child = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return child;
}

}  // namespace

void BridgePane::Create(HWND parent, UINT enterMessage) {
  m_callsLabel = CreateChild(parent, L"STATIC", L"Script calls of the pages:", 0);
  m_calls = CreateChild(parent, L"LISTBOX", L"", WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL,
                        window_layout::kCallListId);
  m_answerLabel = CreateChild(parent, L"STATIC", L"Answer the page (Enter sends):", 0);
  m_answer = CreateEnterEdit(parent, window_layout::kAnswerId, enterMessage);
}

void BridgePane::Place(const RECT& area) {
  const int left = area.left + kMargin, width = area.right - area.left - 2 * kMargin;
  const int answerTop = area.bottom - kMargin - kBoxHeight;
  const int listTop = area.top + kMargin + kLabelHeight;
  MoveWindow(m_callsLabel, left, area.top + kMargin, width, kLabelHeight, TRUE);
  // The list takes the height left between the two fixed ends. With an area from 0 to 300,
  // answerTop is 270 and listTop 24, so the list is 222 high and ends at 246, one margin above the
  // answer label at 252.
  MoveWindow(m_calls, left, listTop, width, answerTop - kLabelHeight - kMargin - listTop, TRUE);
  MoveWindow(m_answerLabel, left, answerTop - kLabelHeight, width, kLabelHeight, TRUE);
  MoveWindow(m_answer, left, answerTop, width, kBoxHeight, TRUE);
}

void BridgePane::AddCall(int32_t browserId, const std::string& text) {
  std::wstring shown = std::to_wstring(browserId) + L": " + FromAnsi(text);
  // Each search resumes at the replacement, which holds no TAB, so the loop moves on and ends.
  // Arguments a, b and c from browser 1 are shown as "1: a, b, c".
  for (size_t at = shown.find(L"\t\t"); at != std::wstring::npos; at = shown.find(L"\t\t", at)) shown.replace(at, 2, L", ");
  const LRESULT index = SendMessageW(m_calls, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  SendMessageW(m_calls, LB_SETTOPINDEX, index, 0);  // the newest stays in sight
}

std::string BridgePane::TakeAnswer() {
  // The reported length leaves out the terminating null, hence the extra character; the resize
  // then cuts the text to what was copied. For "abc" the buffer has 4 characters, then 3.
  std::wstring text(GetWindowTextLengthW(m_answer) + 1, L'\0');
  text.resize(GetWindowTextW(m_answer, text.data(), static_cast<int>(text.size())));
  SetWindowTextW(m_answer, L"");
  return Utf8(text);
}
