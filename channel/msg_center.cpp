#include "channel/msg_center.h"

#include <random>

#include "utils/account_settings.h"

namespace {

constexpr wchar_t kWindowClass[] = L"MsgWnd";
// Private messages start above this number (WM_USER + 4096).
constexpr UINT kLastPlainMessage = WM_USER + 4096;

WPARAM NewWakeToken() {
  std::random_device source;
  const uint64_t token = (static_cast<uint64_t>(source()) << 32) | source();
  return static_cast<WPARAM>(token | 1);
}

}  // namespace

CMsgCenter::CMsgCenter() : m_accountCookieDomain(Account().cookieDomain), m_wakeToken(NewWakeToken()) {}

void CMsgCenter::SetCallBack(CefRefPtr<CMsgWndCallBack> callBack) {
  m_callBack = callBack;
  if (m_callBack) m_hParentWnd = m_callBack->GetParentWnd();
}

void CMsgCenter::SetBrowserMgr(CefRefPtr<CBrowserMgr> browserMgr) { m_browserMgr = browserMgr; }

bool CMsgCenter::Create() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WndProc;
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when an earlier center registered it
  m_hWnd = CreateWindowExW(0, kWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, this);
  // From here on the window procedure finds the center.
  if (m_hWnd) SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SendHello();
  return m_hWnd != nullptr;
}

LRESULT CALLBACK CMsgCenter::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* center = reinterpret_cast<CMsgCenter*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  // The messages of CreateWindowExW arrive before the slot is set; a non-zero
  // answer lets the creation go on.
  if (!center) return static_cast<LRESULT>(E_FAIL);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
    return 0;
  }
  if (message == WM_COPYDATA) return lParam ? center->OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) : 0;
  if (message == WM_TIMER) {
    center->OnWakeTimer(wParam);
    return 0;
  }
  if (message > kLastPlainMessage) return center->DispatchCommand(message, wParam, lParam);
  return 0;
}

// The waiting commands go with the queue, unrun.
CMsgCenter::~CMsgCenter() {
  m_browserMgr = nullptr;
  if (m_hWnd) {
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    KillTimer(m_hWnd, m_wakeToken);
    DestroyWindow(m_hWnd);
  }
  m_callBack = nullptr;
}
